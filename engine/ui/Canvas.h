#pragma once
// A screen-space overlay canvas: the root of a UI tree drawn over the screen, and its scaler.
// A root canvas (no enabled canvas above it) covers the screen of engine::DeviceProfile::Current():
// its rectangle is the screen divided by the scale factor and its scale is the scale factor, so the
// world units of everything under it are screen pixels. A nested canvas is laid out like any
// rectangle; with overrideSorting it sorts by its own sortingOrder.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

class Canvas : public Behaviour {
public:
    // Higher orders are drawn, and take pointer events, above lower ones.
    int sortingOrder = 0;
    // For a nested canvas: sort by its own sortingOrder instead of its root's.
    bool overrideSorting = false;

    // The scale factor applied at the last layout of the root canvas above (1 before any).
    float scaleFactor() const;
    // The scale factor the root canvas above gets for the current device's screen, worked out now
    // (for an object made before that canvas's first layout).
    float screenScaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The order that decides which canvas is on top: its own when root or overriding, else its
    // parent canvas's.
    int effectiveSortingOrder();
    // Creation order; the later of two canvases with equal orders is on top.
    uint64_t serial() const { return m_serial; }

    // Brings every enabled rectangle up to date with its fields now.
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    Canvas* ParentCanvas() const;
    void DriveRoot(RectTransform& rt);

    float m_scaleFactor = 1.f;
    Vector2 m_screenSize{};
    uint64_t m_serial = 0;
};

// Decides the scale factor of the root canvas on the same object.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    // ConstantPixelSize: the factor itself.
    float scaleFactor = 1.f;
    // ScaleWithScreenSize: the resolution the layout was made for, and how to fit it.
    Vector2 referenceResolution{800.f, 600.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height; between, a blend in log space.
    float matchWidthOrHeight = 0.f;

    // A factor that is not positive and finite (a zero reference, a bad setting) counts as 1.
    float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace engine
