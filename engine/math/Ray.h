#pragma once
// A half line from an origin along a unit direction.
#include "engine/math/Vector.h"

namespace engine {

struct Ray {
    Vector3 origin{};
    Vector3 direction = Vector3::forward();

    Ray() = default;
    // The direction is normalised.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
