/*
 * Computes a rectangle's size and local position from its anchors, pivot and offsets, and answers
 * corner, bounds and containment queries from the result. UpdateLayout does the work, parents
 * first, and leaves m_size and the transform in agreement with the fields. The public queries run
 * it before they read anything, while the Synced ones start from what an earlier pass left and
 * reuse cached bounds.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

RectTransform* ParentRect(const Transform& t) {
    Transform* p = t.parent();
    // Only the direct parent counts: below a plain Transform the parent size is zero, so the size
    // is just sizeDelta.
    return p && p->IsRectTransform() ? static_cast<RectTransform*>(p) : nullptr;
}

}  // namespace

void RectTransform::UpdateLayout(uint32_t pass) {
    if (pass != 0 && m_layoutPass == pass) return;
    m_layoutPass = pass;
    Vector2 parentSize{}, parentMin{};
    if (auto* p = ParentRect(*this)) {
        p->UpdateLayout(pass);
        parentSize = p->m_size;
        parentMin = {-p->pivot.x * parentSize.x, -p->pivot.y * parentSize.y};
    }
    const bool rootCanvas = m_canvas && m_canvas->isRootCanvas();
    if (rootCanvas) m_canvas->DriveRoot(*this);

    const Vector2 span = anchorMax - anchorMin;
    // With a parent 200 wide and pivot 0.5, parentMin.x is -100. Anchors 0 to 0.5, own pivot 0.5,
    // sizeDelta.x 20 and anchoredPosition.x 10 give a width of 0.5 * 200 + 20 = 120, a reference
    // point of -100 + 200 * 0.25 = -50 and a local x of -40.
    m_size = {span.x * parentSize.x + sizeDelta.x, span.y * parentSize.y + sizeDelta.y};
    const Vector2 ref = parentMin + Vector2{parentSize.x * (anchorMin.x + span.x * pivot.x),
                                            parentSize.y * (anchorMin.y + span.y * pivot.y)};
    const Vector3 lp = localPosition();
    if (rootCanvas) {
        // An overlay canvas sits on the screen wherever its parent is.
        const Vector3 centre{m_canvas->m_screenSize.x * 0.5f, m_canvas->m_screenSize.y * 0.5f, 0.f};
        const Vector3 local = parent() ? parent()->InverseTransformPoint(centre) : centre;
        anchoredPosition = Vector2{local.x, local.y} - ref;
    } else if (lp.x != m_lastLocal.x || lp.y != m_lastLocal.y) {
        // Moved through the Transform calls since the last reconcile: that move wins.
        anchoredPosition = Vector2{lp.x, lp.y} - ref;
    }
    const Vector2 want = ref + anchoredPosition;
    if (want.x != lp.x || want.y != lp.y) SetLocalPosition({want.x, want.y, lp.z});
    // Read back rather than copied from want, so the exact comparison above differs only when
    // something else moved the transform.
    m_lastLocal = localPosition();
}

Rect RectTransform::rect() {
    UpdateLayout(0);
    return {-pivot.x * m_size.x, -pivot.y * m_size.y, m_size.x, m_size.y};
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0.f};
    corners[1] = {r.xMin(), r.yMax(), 0.f};
    corners[2] = {r.xMax(), r.yMax(), 0.f};
    corners[3] = {r.xMax(), r.yMin(), 0.f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

Rect RectTransform::worldRect() {
    UpdateLayout(0);
    return SyncedWorldRect();
}

bool RectTransform::SyncedContains(Vector2 p) {
    // The bounds reject almost every element cheaply; the exact test matters only when rotated.
    if (!SyncedWorldRect().Contains(p)) return false;
    const Vector3 local = InverseTransformPoint(Vector3{p.x, p.y, position().z});
    const Rect r{-pivot.x * m_size.x, -pivot.y * m_size.y, m_size.x, m_size.y};
    return r.Contains({local.x, local.y});
}

Rect RectTransform::SyncedWorldRect() {
    // The pivot is part of the key because with equal anchors the reference point ignores it:
    // changing it shifts the corners but not the local position.
    if (m_worldVersion == version() && m_worldSize == m_size && m_worldPivot == pivot) return m_worldRect;
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    m_worldRect = {x0, y0, x1 - x0, y1 - y0};
    m_worldVersion = version();
    m_worldSize = m_size;
    m_worldPivot = pivot;
    return m_worldRect;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize{};
    if (auto* p = ParentRect(*this)) {
        p->UpdateLayout(0);
        parentSize = p->m_size;
    }
    // UpdateLayout's size formula solved for sizeDelta: size 150 with a span of 0.5 under a 200
    // wide parent gives 150 - 100 = 50. m_size follows at the next layout.
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::OnEnable() {
    if (!m_registered) {
        UISystem::Get().AddRect(this);
        m_registered = true;
    }
}

void RectTransform::OnDisable() {
    if (m_registered) {
        // Find does not create a system, so a rectangle disabled after its system is gone does not
        // bring up a new one.
        if (UISystem* s = UISystem::Find()) s->RemoveRect(this);
        m_registered = false;
    }
}

void RectTransform::OnDestroy() {
    OnDisable();
}

}  // namespace engine
