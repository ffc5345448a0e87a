/*
 * Keeps a graphic registered with UISystem while enabled and runs its renderer colour fades.
 * CrossFadeColor records the start, target and duration and adds the graphic to UISystem's fades;
 * StepFade advances the colour, and StopFade or the last step ends it. m_registered and m_fading
 * mirror the two memberships, so neither is added twice.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Graphic::OnEnable() {
    if (!m_registered) {
        UISystem::Get().AddGraphic(this);
        m_registered = true;
    }
}

void Graphic::OnDisable() {
    // A fade cut short by hiding lands on its target, so the element never reappears half tinted.
    if (m_fading) {
        m_rendererColor = m_fadeTo;
        StopFade();
    }
    if (m_registered) {
        if (UISystem* s = UISystem::Find()) s->RemoveGraphic(this);
        m_registered = false;
    }
}

void Graphic::StopFade() {
    if (!m_fading) return;
    m_fading = false;
    if (UISystem* s = UISystem::Find()) s->RemoveFade(this);
}

void Graphic::SetRendererColor(Color c) {
    StopFade();
    m_rendererColor = c;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) return;
    Color to = target;
    // An unused channel takes its current value as its target, so the fade can always blend the
    // whole colour.
    if (!useAlpha) to.a = m_rendererColor.a;
    if (!useRGB) to = {m_rendererColor.r, m_rendererColor.g, m_rendererColor.b, target.a};
    // Already at the target: a running fade to another colour must still stop, or it would carry
    // the tint away.
    if (to == m_rendererColor) {
        StopFade();
        return;
    }
    if (duration <= 0.f || !isActiveAndEnabled()) {
        SetRendererColor(to);
        return;
    }
    m_fadeFrom = m_rendererColor;
    m_fadeTo = to;
    m_fadeElapsed = 0.f;
    m_fadeDuration = duration;
    m_fadeIgnoreTimeScale = ignoreTimeScale;
    m_fadeAlpha = useAlpha;
    m_fadeRGB = useRGB;
    // A running fade is already in UISystem's list, so a new one only replaces its fields and goes
    // on from the present colour.
    if (!m_fading) {
        m_fading = true;
        UISystem::Get().AddFade(this);
    }
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color{1.f, 1.f, 1.f, alpha}, duration, ignoreTimeScale, true, false);
}

bool Graphic::StepFade(float scaledDt, float unscaledDt) {
    m_fadeElapsed += m_fadeIgnoreTimeScale ? unscaledDt : scaledDt;
    // At 0.1 of 0.4 seconds t is 0.25. A step past the end gives exactly 1, and the target is then
    // copied rather than blended, so no rounding is left.
    const float t = m_fadeElapsed >= m_fadeDuration ? 1.f : m_fadeElapsed / m_fadeDuration;
    m_rendererColor = t >= 1.f ? m_fadeTo : Color::Lerp(m_fadeFrom, m_fadeTo, t);
    if (t < 1.f) return true;
    // Only the flag is cleared here, without RemoveFade; the false result tells the caller that
    // the fade has ended.
    m_fading = false;
    return false;
}

Color Graphic::drawColor() const {
    Color c = color * m_rendererColor;
    // Group alpha is looked up at each call, so a changed group shows without touching its
    // graphics. Alphas of 0.5 in color, tint and group give 0.125.
    c.a *= CanvasGroup::AlphaFor(transform);
    return c;
}

RectTransform* Graphic::rectTransform() const {
    return transform->IsRectTransform() ? static_cast<RectTransform*>(transform) : nullptr;
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform; t; t = t->parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

}  // namespace engine
