#pragma once
// Vector comparisons for the math tests, printing both sides when they differ.
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Vector.h"

namespace math_test {

inline std::string Show(engine::Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol) << Show(a) << " vs " << Show(b);
    EXPECT_NEAR(a.y, b.y, tol) << Show(a) << " vs " << Show(b);
    EXPECT_NEAR(a.z, b.z, tol) << Show(a) << " vs " << Show(b);
}

}  // namespace math_test
