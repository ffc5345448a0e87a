/*
 * Answers the alpha and the two flag questions with one shared walk from a transform up to its
 * root. OnEnable and OnDisable keep the count that lets the walk be skipped, so they must stay
 * paired.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Calls f on each enabled group that applies to t, nearest first, until f returns false.
template <class F>
void ForGroups(const Transform* t, int live, F&& f) {
    if (live == 0) return;
    for (; t; t = t->parent()) {
        auto* g = t->gameObject->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        // The group is applied before its ignoreParentGroups is read, so it still counts itself.
        if (!f(*g) || g->ignoreParentGroups) return;
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const Transform* t) {
    float a = 1.f;
    ForGroups(t, s_live, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableFor(const Transform* t) {
    bool on = true;
    // The lambda returns what it stores, so the first false ends the walk and is the answer.
    ForGroups(t, s_live, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsFor(const Transform* t) {
    bool on = true;
    ForGroups(t, s_live, [&](const CanvasGroup& g) { return on = g.blocksRaycasts; });
    return on;
}

}  // namespace engine

namespace engine {

void CanvasGroup::OnEnable() {
    ++s_live;
}

void CanvasGroup::OnDisable() {
    --s_live;
}

}  // namespace engine
