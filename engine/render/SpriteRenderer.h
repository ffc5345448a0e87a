#pragma once
// A sprite drawn in the world: tinted colour, and a size for sliced drawing.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer final : public Renderer {
public:
    enum class DrawMode : int { Simple = 0, Sliced = 1, Tiled = 2 };

    SpriteRenderer() : Renderer(DrawKind::Sprite) {}

    std::string sprite;
    Color color = Color::white();
    DrawMode drawMode = DrawMode::Simple;
    Vector2 size{1.f, 1.f};
    // sortingOrder is the renderer's.

    // A flat box of the drawn size (1 x 1 in Simple mode, whose size the sprite's pixels decide)
    // around the object, in the local xy plane.
    Bounds bounds() const override;
};

}  // namespace engine
