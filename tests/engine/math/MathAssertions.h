/*
 * Supplies the printing and the closeness checks that tests pass to EXPECT_TRUE. The PrintTo
 * overloads turn a value into text, Show captures that text in a string, and Near and SameRotation
 * put it in their failure messages. An AssertionResult carries the message, which a plain bool
 * would lose.
 */
#pragma once
// Tolerant comparisons for the math tests, printing both values on failure.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// These overloads must stay in namespace engine, where gtest looks them up through the argument's
// type.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

} // namespace engine

namespace mathtest {

// The qualified call finds only overloads declared above this template, so a PrintTo for a new
// type has to come before it.
template <class T>
std::string Show(const T& v) {
    std::ostringstream os;
    engine::PrintTo(v, &os);
    return os.str();
}

// The tolerance bounds the length of the difference, not each component: being off by 0.0001 in
// both x and y is about 0.00014 and fails by default.
inline testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                     float tolerance = 1e-4f) {
    // A NaN distance makes this comparison false, so it ends as a failure.
    if (engine::Vector3::Distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Show(actual) << " is not within " << tolerance << " of " << Show(expected);
}

inline testing::AssertionResult Near(const engine::Vector2& actual, const engine::Vector2& expected,
                                     float tolerance = 1e-4f) {
    if (engine::Vector2::Distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Show(actual) << " is not within " << tolerance << " of " << Show(expected);
}

inline testing::AssertionResult Near(const engine::Vector4& actual, const engine::Vector4& expected,
                                     float tolerance = 1e-4f) {
    if (engine::Vector4::Distance(actual, expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Show(actual) << " is not within " << tolerance << " of " << Show(expected);
}

// The same rotation, q and -q alike, within a tolerance in degrees.
inline testing::AssertionResult SameRotation(const engine::Quaternion& actual, const engine::Quaternion& expected,
                                             float degrees = 0.01f) {
    // Comparing the angle instead of the four components is what lets opposite signs match.
    float angle = engine::Quaternion::Angle(actual, expected);
    if (angle <= degrees) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Show(actual) << " is " << angle << " degrees away from " << Show(expected);
}

} // namespace mathtest
