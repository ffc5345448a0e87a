/*
 * Sets a wall in motion and disarms its parts, or hides a list of objects at once.
 */
#include "game/PropComplete.h"

#include "game/ObstaclProp.h"

void PropComplete::CollierBox() {
    if (engine::Rigidbody* body = ri.get()) {
        // The body stops being kinematic before its velocity is set; with num at 3 that is (0, 3,
        // 3).
        body->isKinematic = false;
        body->velocity = engine::Vector3(0.f, 1.f, 1.f) * static_cast<float>(num);
    }
    for (ObstaclProp* part : gameObject->GetComponentsInChildren<ObstaclProp>(true)) part->can = true;
    Invoke("Hide", 1.f, [this] { gameObject->SetActive(false); });
}

void PropComplete::Close() {
    for (auto& o : obj)
        if (engine::GameObject* go = o.get()) go->SetActive(false);
}
