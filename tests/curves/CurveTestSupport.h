/*
 * Compares vectors axis by axis within an absolute tolerance, so a failed check shows which
 * component is off, and wraps the vector's finiteness test.
 */
#pragma once

#include <engine/math/Vector3.h>

#include <gtest/gtest.h>

namespace curves::testing {

inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline bool IsFinite(const engine::Vector3& v) {
    return v.IsFinite();
}

} // namespace curves::testing
