#pragma once
// The rectangle of a UI element inside its parent rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), anchored position (pivot relative to the anchor reference point) and
// size delta (size minus the anchors' span).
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

class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.f, 100.f};

    // The edges relative to the anchors: offsetMin is the lower-left corner's, offsetMax the
    // upper-right corner's.
    Vector2 offsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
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
};

}  // namespace engine
