#pragma once
// A sprite drawn in the world: tinted colour, and a size for sliced drawing.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class SpriteRenderer : public Behaviour {
public:
    enum class DrawMode : int { Simple = 0, Sliced = 1, Tiled = 2 };

    std::string sprite;
    Color color = Color::white();
    DrawMode drawMode = DrawMode::Simple;
    Vector2 size{1.f, 1.f};
    int sortingOrder = 0;
};

}  // namespace engine
