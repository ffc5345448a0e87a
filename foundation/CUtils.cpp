/*
 * Answers device questions from the current profile, collects object hierarchies and changes
 * opacity, ignoring null objects and renderers. FadeIn and FadeOut run the same coroutine, so the
 * target alpha alone decides the direction.
 */
#include "foundation/CUtils.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

bool CUtils::IsIpad() {
    std::string m = engine::DeviceProfile::Current().model;
    std::transform(m.begin(), m.end(), m.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    size_t b = m.find_first_not_of(" \t\r\n");
    // Leading blanks and case are ignored, so " iPad8,1" matches; a shorter name simply compares
    // unequal.
    return b != std::string::npos && m.compare(b, 4, "ipad") == 0;
}

std::vector<engine::GameObject*> CUtils::GetAllObjects(engine::GameObject* root) {
    std::vector<engine::GameObject*> result;
    if (!root) return result;
    // Lists the root and all descendants, inactive ones included. The stack takes the last child
    // first: a root with children A and B gives root, B, A.
    std::vector<engine::Transform*> stack{root->transform};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        result.push_back(t->gameObject);
        for (engine::Transform* c : t->children()) stack.push_back(c);
    }
    return result;
}

namespace {
engine::Routine Fade(engine::Ref<engine::CanvasGroup> group, float alpha, float duration) {
    if (!group) co_return;
    float a0 = group->alpha;
    float e = 0.f;
    // Advances on scaled time, so it stands still while that is stopped. A zero duration skips the
    // loop and its division.
    while (e < duration) {
        e += engine::Time::deltaTime();
        // The group may be destroyed between frames, so the reference is tested again before each
        // use.
        if (!group) co_return;
        group->alpha = engine::Mathf::Lerp(a0, alpha, e / duration);
        co_await engine::EndOfFrame();
    }
    if (group) group->alpha = alpha;
}
}  // namespace

engine::Routine CUtils::FadeIn(engine::Ref<engine::CanvasGroup> group, float alpha, float duration) {
    return Fade(group, alpha, duration);
}
engine::Routine CUtils::FadeOut(engine::Ref<engine::CanvasGroup> group, float alpha, float duration) {
    return Fade(group, alpha, duration);
}

// Sets the same absolute alpha on the object and its direct children; deeper descendants are
// untouched.
void CUtils::SetSpriteOpacityWithChildren(engine::GameObject* obj, float opacity) {
    if (!obj) return;
    if (auto* r = obj->GetComponent<engine::SpriteRenderer>()) SetOpacity(r, opacity);
    for (engine::Transform* c : obj->transform->children())
        if (auto* r = c->gameObject->GetComponent<engine::SpriteRenderer>()) SetOpacity(r, opacity);
}

void CUtils::SetOpacity(engine::SpriteRenderer* renderer, float opacity) {
    if (renderer) renderer->color.a = opacity;
}
void CUtils::SetOpacity(engine::Image* image, float opacity) {
    if (image) image->color.a = opacity;
}

bool DeviceUtil::IsIphoneXDevice() {
    const engine::DeviceProfile& d = engine::DeviceProfile::Current();
    if (d.model.rfind("iPhone10", 0) == 0 || d.model.rfind("iPhone11", 0) == 0) return true;
    struct Size {
        int w, h;
    };
    // Each size is listed in both orientations, so 1125 by 2436 matches whichever way the screen
    // is reported.
    static constexpr Size kNotched[] = {{2436, 1125}, {1125, 2436}, {720, 1560}, {1560, 720}};
    return std::any_of(std::begin(kNotched), std::end(kNotched),
                       [&](Size s) { return s.w == d.screenWidth && s.h == d.screenHeight; });
}
