#pragma once
// Engine shortcuts of the helper library: animation restarts, vector and colour arithmetic,
// particle groups, button colours, rectangle overlap and explosion forces.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Ranges.h"

namespace engine {
class Animation;
class Button;
class SpriteRenderer;
class Transform;
}  // namespace engine

class EngineExtension {
public:
    static void PlayFromStart(engine::Animation* anim);
    static void MoveToNormalizedTime(engine::Animation* anim, float t);

    // A sliced sprite's size becomes (w, its height).
    static void SetWidth(engine::SpriteRenderer* renderer, float w);
    static engine::Vector3 Multiply(engine::Vector3 a, engine::Vector3 b);
    // Counter-clockwise.
    static engine::Vector2 Rotate(engine::Vector2 v, float degrees);
    static engine::Vector2 XZ(engine::Vector3 v) { return {v.x, v.z}; }
    static engine::Vector3 UpdateXZ(engine::Vector3 v, float x, float z) { return {x, v.y, z}; }
    static engine::Color SetAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }

    // The particle systems of the direct children.
    static void PlayParticle(engine::Transform* trans);
    static void StopParticle(engine::Transform* trans);
    // Over trans and every descendant: each transform that carries a particle system is scaled.
    static void ScaleParticle(engine::Transform* trans, float scale);

    // Gives every image (or, failing one, text) under the button the alpha of the button's image (its
    // target graphic when that is an image; 1 without one).
    static void SetInteractableColor(engine::Button* button);

    // True when the rectangles overlap; area is then the overlap, otherwise empty.
    static bool Intersects(const engine::Rect& r1, const engine::Rect& r2, engine::Rect& area);

    // Falls off linearly to nothing one unit from the point; radius is not used.
    static void AddExplosionForce1(engine::Rigidbody2D* body, float force, engine::Vector2 position,
                                   float radius, float upwardsModifier, engine::ForceMode2D mode);
    static void AddExplosionForce(engine::Rigidbody2D* body, float force, engine::Vector3 position,
                                  float radius, float upliftModifier);
    // The physics engine's own explosion force, in force mode.
    static void AddExplosionForce(engine::Rigidbody* body, engine::Vector3 position,
                                  const ExplosionForce& ef);
};
