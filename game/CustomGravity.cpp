/*
 * Each physics step applies the pull as an acceleration, so the body's mass does not matter; a
 * scale of 2 gives -19.62.
 */
#include "game/CustomGravity.h"

#include "engine/math/Vector.h"

void CustomGravity::Awake() {
    if (Rigidbody) Rigidbody->useGravity = false;
}

void CustomGravity::FixedUpdate() {
    if (engine::Rigidbody* body = Rigidbody.get())
        body->AddForce(engine::Vector3::up() * (globalGravity * gravityScale),
                       engine::ForceMode::Acceleration);
}
