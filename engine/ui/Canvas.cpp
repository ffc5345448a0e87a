/*
 * Fits root canvases to the device's screen and answers questions about scale and sorting for the
 * canvases nested in them. Enabling a canvas links it to its rectangle and adds it to the UI
 * system; disabling undoes both. DriveRoot stores the scale that scaleFactor() reads from the
 * topmost canvas, while screenScaleFactor() works it out afresh from the device profile.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
// Starts at 1, so a serial of 0 belongs to a canvas whose Awake has not run.
uint64_t g_nextSerial = 1;
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    float s = 1.f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0.f && referenceResolution.y > 0.f) {
        const float rw = screen.x / referenceResolution.x;
        const float rh = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                const float w = Mathf::Clamp01(matchWidthOrHeight);
                // Blending logarithms lets opposite ratios cancel: rw = 2 and rh = 0.5 at w = 0.5
                // give exp2(0) = 1, where a plain average would give 1.25.
                s = std::exp2(Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), w));
                break;
            }
            case ScreenMatchMode::Expand:
                // The smaller ratio keeps the whole reference area visible: a 1600x600 screen
                // against 800x600 gives min(2, 1) = 1.
                s = std::fmin(rw, rh);
                break;
            case ScreenMatchMode::Shrink:
                s = std::fmax(rw, rh);
                break;
        }
    }
    return (std::isfinite(s) && s > 0.f) ? s : 1.f;
}

void Canvas::Awake() {
    m_serial = g_nextSerial++;
    if (!dynamic_cast<RectTransform*>(transform))
        Log::Warning("Canvas on '" + name() +
                     "' needs an object made with a RectTransform; it lays out nothing");
}

void Canvas::OnEnable() {
    if (auto* rt = dynamic_cast<RectTransform*>(transform)) rt->m_canvas = this;
    UISystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() {
    // Clears the link only if it still points here, so a link to another canvas survives.
    if (auto* rt = dynamic_cast<RectTransform*>(transform); rt && rt->m_canvas == this)
        rt->m_canvas = nullptr;
    if (UISystem* s = UISystem::Find()) s->RemoveCanvas(this);
}

Canvas* Canvas::ParentCanvas() const {
    // Starts at the parent, so a canvas is never its own parent canvas.
    for (Transform* t = transform->parent(); t; t = t->parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    return ParentCanvas() == nullptr;
}

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) c = p;
    return c;
}

float Canvas::scaleFactor() const {
    const Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) c = p;
    return c->m_scaleFactor;
}

float Canvas::screenScaleFactor() const {
    const Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) c = p;
    const DeviceProfile& d = DeviceProfile::Current();
    // A profile with a screen of no size still gets a one-pixel screen, never a division by zero.
    const Vector2 screen{static_cast<float>(std::max(d.screenWidth, 1)),
                         static_cast<float>(std::max(d.screenHeight, 1))};
    const auto* scaler = c->GetComponent<CanvasScaler>();
    return (scaler && scaler->enabled()) ? scaler->ComputeScaleFactor(screen) : 1.f;
}

int Canvas::effectiveSortingOrder() {
    Canvas* c = this;
    while (!c->overrideSorting) {
        Canvas* p = c->ParentCanvas();
        if (!p) break;
        c = p;
    }
    return c->sortingOrder;
}

void Canvas::DriveRoot(RectTransform& rt) {
    const DeviceProfile& d = DeviceProfile::Current();
    m_screenSize = {static_cast<float>(std::max(d.screenWidth, 1)),
                    static_cast<float>(std::max(d.screenHeight, 1))};
    const float s = screenScaleFactor();
    m_scaleFactor = s;
    rt.anchorMin = rt.anchorMax = Vector2{0.f, 0.f};
    rt.pivot = {0.5f, 0.5f};
    // With both anchors on one point, sizeDelta is the full size: a 1920x1080 screen at s = 2
    // gives 960x540 units.
    rt.sizeDelta = m_screenSize / s;
    const Vector3 parentScale = rt.parent() ? rt.parent()->lossyScale() : Vector3::one();
    // Dividing by the parent's scale cancels it, so the world scale comes out as s; a parent scale
    // near zero is left out of the division.
    auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    const Vector3 want{div(s, parentScale.x), div(s, parentScale.y), div(1.f, parentScale.z)};
    if (rt.localScale() != want) rt.SetLocalScale(want);
}

void Canvas::ForceUpdateCanvases() {
    if (UISystem* s = UISystem::Find()) s->SyncLayout();
}

}  // namespace engine
