#pragma once
// The rectangle of a UI element inside its parent rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), anchored position (pivot relative to the anchor reference point) and
// size delta (size minus the anchors' span).
//
// The fields are the truth of the layout; the transform's local position follows them (x and y:
// the anchor reference point plus anchoredPosition; z is left alone). The two are reconciled when
// a rectangle is read through the layout calls below, and by the UI system at the start of the
// input, animate and render phases: a local or world position set through the Transform calls
// (a tween, SetParent keeping the world position) is taken over into anchoredPosition, otherwise the
// fields move the transform. Under a screen-space overlay canvas, world units are screen pixels with
// the origin at the bottom left.
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace engine {

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    bool operator==(const Rect&) const = default;
};

class Canvas;

class RectTransform : public Transform {
public:
    enum class Axis : int { Horizontal = 0, Vertical = 1 };

    RectTransform() { m_isRectTransform = true; }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.f, 100.f};

    // The edges relative to the anchors: offsetMin is the lower-left corner's, offsetMax the
    // upper-right corner's.
    Vector2 offsetMin() const {
        return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
    }
    Vector2 offsetMax() const {
        return anchoredPosition + Vector2{sizeDelta.x * (1.f - pivot.x), sizeDelta.y * (1.f - pivot.y)};
    }
    void SetOffsetMin(Vector2 v) {
        Vector2 d = v - offsetMin();
        sizeDelta -= d;
        anchoredPosition += Vector2{d.x * (1.f - pivot.x), d.y * (1.f - pivot.y)};
    }
    void SetOffsetMax(Vector2 v) {
        Vector2 d = v - offsetMax();
        sizeDelta += d;
        anchoredPosition += Vector2{d.x * pivot.x, d.y * pivot.y};
    }

    // The rectangle in its own space: the pivot is the origin.
    Rect rect();
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]);
    void GetWorldCorners(Vector3 corners[4]);
    // The bounds of the world corners: screen pixels under an overlay canvas. Cached until the
    // transform or the size changes.
    Rect worldRect();
    // Sets sizeDelta so the size along the axis is `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Brings this rectangle and its parents' up to date with their fields now.
    void ForceUpdateRectTransforms() { UpdateLayout(0); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    friend class UISystem;
    friend class EventSystem;
    // worldRect() and the containment test of a rectangle the layout pass already reconciled.
    Rect SyncedWorldRect();
    bool SyncedContains(Vector2 screenPoint);
    // pass 0 always recomputes; a pass number skips rectangles already done in that pass.
    void UpdateLayout(uint32_t pass);
    void DriveAsRootCanvas();

    Vector2 m_size{};
    Vector3 m_lastLocal{};
    uint32_t m_layoutPass = 0;
    Canvas* m_canvas = nullptr;  // the enabled canvas on this object, if any
    bool m_registered = false;
    uint32_t m_worldVersion = UINT32_MAX;
    Vector2 m_worldSize{}, m_worldPivot{};
    Rect m_worldRect{};
};

}  // namespace engine
