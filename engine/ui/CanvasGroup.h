#pragma once
// Alpha, interactability and pointer blocking applied to a whole UI subtree. Groups multiply down
// the hierarchy; a group with ignoreParentGroups stops the groups above it from counting. Only
// enabled groups count.
#include "engine/core/Component.h"

namespace engine {

class Transform;

class CanvasGroup final : public Behaviour {
public:
    CanvasGroup() : Behaviour(FrameHooks::Unused) {}
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the alphas of the groups that apply to t.
    static float AlphaFor(const Transform* t);
    static bool InteractableFor(const Transform* t);
    static bool BlocksRaycastsFor(const Transform* t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Groups enabled on active objects, in any world. Most interfaces have none, and then the
    // questions above are answered without a walk up the hierarchy (every selectable asks twice a
    // frame).
    static inline int s_live = 0;
};

}  // namespace engine
