/*
 * Adapts engine objects with small static helpers that keep no state between calls, so they can be
 * used in any order. Every helper that takes an object pointer does nothing when it is null.
 * Animation restarts and the 3D explosion are handed on to the engine, while the 2D explosion
 * pushes are worked out here from the body's position and applied through AddForce. The particle
 * and colour helpers walk the transform tree and change what they find in place.
 */
#include "foundation/EngineExtension.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationUtil.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/TransformExtension.h"

using namespace engine;

void EngineExtension::PlayFromStart(Animation* anim) {
    if (anim) AnimationUtil::PlayFromStart(*anim);
}

void EngineExtension::MoveToNormalizedTime(Animation* anim, float t) {
    if (anim) AnimationUtil::MoveToNormalizedTime(*anim, t);
}

void EngineExtension::SetWidth(SpriteRenderer* renderer, float w) {
    if (renderer) renderer->size = {w, renderer->size.y};
}

Vector3 EngineExtension::Multiply(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vector2 EngineExtension::Rotate(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // A quarter turn takes (1, 0) to (0, 1), up to float rounding.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void EngineExtension::PlayParticle(Transform* trans) {
    if (!trans) return;
    for (Transform* c : trans->children())
        if (auto* ps = c->gameObject->GetComponent<ParticleSystem>()) ps->Play();
}

void EngineExtension::StopParticle(Transform* trans) {
    if (!trans) return;
    for (Transform* c : trans->children())
        if (auto* ps = c->gameObject->GetComponent<ParticleSystem>()) ps->Stop();
}

void EngineExtension::ScaleParticle(Transform* trans, float scale) {
    if (!trans) return;
    // The factor multiplies the current local scale, so repeated calls accumulate: 2 and then 0.5
    // brings a transform back to where it began.
    if (trans->gameObject->GetComponent<ParticleSystem>()) trans->SetLocalScale(trans->localScale() * scale);
    for (Transform* c : trans->children()) ScaleParticle(c, scale);
}

void EngineExtension::SetInteractableColor(Button* button) {
    if (!button) return;
    // The button's image is its target graphic, which need not sit on the button's own object.
    float alpha = 1.f;
    if (Image* image = button->image()) alpha = image->color.a;
    for (Transform* t : TransformExtension::GetAllChildren(button->transform)) {
        if (auto* image = t->gameObject->GetComponent<Image>())
            image->color.a = alpha;
        else if (auto* text = t->gameObject->GetComponent<Text>())
            text->color.a = alpha;
    }
}

bool EngineExtension::Intersects(const Rect& r1, const Rect& r2, Rect& area) {
    // Cleared before the test so that a caller who ignores the result never reads a stale
    // rectangle.
    area = Rect{};
    if (!r1.Overlaps(r2)) return false;
    // The overlap starts at the larger minimum and ends at the smaller maximum: spans 0 to 4 and 3
    // to 10 give x = 3 and w = 4 - 3 = 1.
    float x = std::fmax(r1.xMin(), r2.xMin());
    float y = std::fmax(r1.yMin(), r2.yMin());
    float w = std::fmin(r1.xMax(), r2.xMax()) - x;
    float h = std::fmin(r1.yMax(), r2.yMax()) - y;
    area = Rect{x, y, std::fmax(w, 0.f), std::fmax(h, 0.f)};
    return true;
}

void EngineExtension::AddExplosionForce1(Rigidbody2D* body, float force, Vector2 position, float /*radius*/,
                                         float upwardsModifier, ForceMode2D mode) {
    if (!body) return;
    Vector2 d = body->position() - position;
    float distance = d.magnitude();
    if (upwardsModifier == 0.f) {
        // A body exactly at the point has no direction to be pushed in; dividing would give NaN.
        d = distance > 0.f ? d / distance : Vector2{};
    } else {
        // The lift is added before normalising, so it tilts the push without strengthening it;
        // distance was measured earlier and still reflects the real separation.
        d.y += upwardsModifier;
        d = d.normalized();
    }
    // With force 8, a body 0.25 units away is pushed with 6.
    body->AddForce(d * Mathf::Lerp(0.f, force, 1.f - distance), mode);
}

void EngineExtension::AddExplosionForce(Rigidbody2D* body, float force, Vector3 position, float radius,
                                        float upliftModifier) {
    if (!body) return;
    Vector3 d = body->transform->position() - position;
    // Strength drops linearly with distance: force 10 and radius 4 give 7.5 at distance 1 and
    // nothing at distance 4.
    Vector3 push = d.normalized() * (force * (1.f - d.magnitude() / radius));
    body->AddForce({push.x, push.y});
    if (upliftModifier != 0.f) {
        Vector3 up = Vector3::up() * (force * (1.f - upliftModifier / radius));
        body->AddForce({up.x, up.y});
    }
}

void EngineExtension::AddExplosionForce(Rigidbody* body, Vector3 position, const ExplosionForce& ef) {
    if (body)
        body->AddExplosionForce(ef.explosionForce, position, ef.explosionRadius, ef.upwardsModifier,
                                ForceMode::Force);
}
