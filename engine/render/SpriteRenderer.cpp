/*
 * Gives culling a sprite's world box, using the size field in every mode but Simple.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    Vector2 s = drawMode == DrawMode::Simple ? Vector2{1.f, 1.f} : size;
    return TransformBounds(localToWorldMatrix(), Bounds{Vector3::zero(), Vector3{s.x, s.y, 0.f}});
}

}  // namespace engine
