/*
 * Maps a screen point into a rectangle's own space, after updating its layout, and tests
 * containment there, so rotation and scale count.
 */
#include "engine/ui/RectTransformUtility.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* /*cam*/, Vector2& localPoint) {
    if (!rect) return false;
    rect->ForceUpdateRectTransforms();
    // A screen point has no depth, so it borrows the world z of the rectangle's pivot.
    const Vector3 p = rect->InverseTransformPoint(Vector3{screenPoint.x, screenPoint.y, rect->position().z});
    localPoint = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    return rect->rect().Contains(local);
}

}  // namespace engine
