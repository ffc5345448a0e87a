#pragma once
// Screen points and rectangles. Only screen-space overlay canvases exist, where screen pixels are
// world units: the camera argument is taken as the callers write it (null for an overlay) and does
// not change the result.
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

class RectTransformUtility {
public:
    // The point in the rectangle's own space (pivot at the origin); false when rect is null.
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam = nullptr);
};

}  // namespace engine
