/*
 * Exercises quaternion rotations: conversion to and from Euler angles in degrees, look rotations,
 * interpolation, and the axis, angle and inverse operations. Since q and -q describe the same
 * rotation, and several Euler triples can too, most results are compared as rotations or by what
 * they do to a vector instead of by component. Degenerate input such as zero axes, zero directions
 * and opposite vectors is covered beside the ordinary cases. The hand-worked table feeds a
 * parameterized suite, which also compares Euler with a product of single-axis turns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAssertions.h"
#include "engine/math/Quaternion.h"

using namespace engine;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

// The expected vector is what the input becomes after turning by the Euler angles, given in
// degrees as x, y, z.
struct RotateCase {
    const char* name;
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Worked by hand: x turns forward down, y turns forward right, z turns right up; z goes first, then x, then y.
const RotateCase ROTATE_CASES[] = {
    {"x90 forward", {90, 0, 0}, Vector3::forward, Vector3::down},
    {"x90 up", {90, 0, 0}, Vector3::up, Vector3::forward},
    {"y90 forward", {0, 90, 0}, Vector3::forward, Vector3::right},
    {"z90 right", {0, 0, 90}, Vector3::right, Vector3::up},
    {"x then y", {90, 90, 0}, Vector3::up, Vector3::right},
    {"z then y", {0, 90, 90}, Vector3::right, Vector3::up},
    {"z then x", {90, 0, 90}, Vector3::right, Vector3::forward},
    {"all three", {90, 90, 90}, Vector3::right, Vector3::right},
    {"negative y", {0, -90, 0}, Vector3::forward, Vector3::left},
};

class EulerRotate : public testing::TestWithParam<RotateCase> {};

} // namespace

TEST_P(EulerRotate, AppliesZThenXThenY) {
    const auto& c = GetParam();
    // For "all three", right goes to up by the z turn, to forward by the x turn and back to right
    // by the y turn.
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    // Products apply from the right, so z is written last to act first. Swapping factors would
    // change the cases that turn about more than one axis.
    Quaternion composed = Quaternion::AngleAxis(c.euler.y, Vector3::up) *
                          Quaternion::AngleAxis(c.euler.x, Vector3::right) *
                          Quaternion::AngleAxis(c.euler.z, Vector3::forward);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(c.euler), composed));
}

INSTANTIATE_TEST_SUITE_P(Cases, EulerRotate, testing::ValuesIn(ROTATE_CASES),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Spaces are not allowed in GoogleTest parameter names, so "x then y"
                             // is registered as "x_then_y". Two case names that become equal this
                             // way would clash.
                             for (auto& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Angles survive the round trip only in canonical form: x within 0 to 90 or 270 to 360, y and z
// from 0 up to 360. The cases keep to that, so the angles themselves can be compared.
TEST(QuaternionEuler, CanonicalAnglesRoundTripExactly) {
    const Vector3 cases[] = {
        {0, 0, 0}, {10, 20, 30}, {350, 45, 270}, {80, 190, 5}, {300, 0, 180}, {45, 359, 1}, {89.5f, 12, 34},
        {271, 300, 359.5f},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(mathtest::Show(e));
        EXPECT_TRUE(Near(Quaternion::Euler(e).EulerAngles(), e, 2e-3f)) << mathtest::Show(Quaternion::Euler(e).EulerAngles());
    }
}

// Outside the canonical range other angles come back for the same turn: (120, 30, 40) equals (60,
// 210, 220). Hence the comparison of rotations rather than of numbers.
TEST(QuaternionEuler, AnyAnglesGiveTheSameRotationWithinRange) {
    const Vector3 cases[] = {
        {120, 30, 40}, {-30, -60, -90}, {720, 0, 0}, {90, 30, 20}, {-90, 10, 0}, {270, 45, 45}, {180, 0, 0},
        {-1e-5f, -1e-5f, -1e-5f}, {400, -400, 1000}, {89.99f, 10, 20},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(mathtest::Show(e));
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The upper bound is exclusive. The case of -1e-5 guards it: adding 360 in float
            // rounds to exactly 360, which has to be brought back into range.
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), Quaternion::Euler(e), 0.05f)) << mathtest::Show(back);
    }
    // At the pole the whole turn about the vertical lands on y.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 30, 0).EulerAngles(), Vector3(90, 30, 0), 1e-2f));
    // With x at 270 forward is vertical, so y and z turn about the same line. The 40 degrees of z
    // are folded into y and z reads 0.
    EXPECT_NEAR(Quaternion::Euler(270, 10, 40).EulerAngles().z, 0.0f, 1e-3f);
}

TEST(QuaternionLookRotation, BuildsTheBasis) {
    struct Case {
        Vector3 forward, up;
    } cases[] = {
        {Vector3::forward, Vector3::up}, {Vector3::right, Vector3::up}, {Vector3(1, 1, 1), Vector3::up},
        {Vector3::up, Vector3::back},    {Vector3(0, -2, 0), Vector3::forward}, {Vector3(-3, 0.5f, -2), Vector3(0.2f, 1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.forward));
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.Normalized()));
        // Up stays in the plane of forward and the requested up, on its side.
        Vector3 up = q * Vector3::up;
        // The cross product is perpendicular to the plane of forward and the requested up, so a
        // zero dot product puts the resulting up in that plane. None of the cases has the two
        // parallel, which would make the cross product zero.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.up, c.forward).Normalized()), 0.0f, 1e-4f);
        EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up, Vector3::back), Quaternion::Euler(-90, 0, 0)));
    // A zero direction gives no heading, and the result is the identity.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
    // Forward parallel to up still faces forward.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
}

TEST(QuaternionInterpolation, HalfwayAndShortestPath) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Slerp clamps the fraction to 1 and stops at b, while the unclamped form carries on to twice
    // the turn, 180 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    // Halfway is the fraction where a normalised linear blend meets the spherical one by symmetry;
    // at 0.3, say, the two differ slightly.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // 270 degrees one way is 90 the other.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, Quaternion::Euler(0, 270, 0), 0.5f), Quaternion::Euler(0, -45, 0)));
    // Negating all four components leaves the rotation unchanged but makes the dot product with a
    // negative. Interpolation has to flip one sign, or it would take the long way round.
    Quaternion negated(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negated, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negated, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Nearly equal rotations stay unit length.
    Quaternion near = Quaternion::Euler(0, 0.01f, 0);
    // At 0.01 degrees the dot product rounds to 1 in float, so dividing by the sine of the angle
    // between them would divide by zero.
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(Quaternion::Slerp(a, near, 0.3f), Quaternion::Slerp(a, near, 0.3f))), 1.0f, 1e-6f);
}

TEST(QuaternionOperations, AxesAnglesAndInverse) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // The tight tolerance matters: a dot product just one float step below 1 would already give an
    // angle of about 0.04 degrees through the arc cosine.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(10, 0, 0), Quaternion::Euler(10, 0, 0)), 0.0f, 1e-6f);

    // The axis has length 2 on purpose. It is normalised on the way in, so the angle stays 60 and
    // the axis reads back as unit up.
    Quaternion q = Quaternion::AngleAxis(60, Vector3(0, 2, 0));
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 60.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::up));
    // The identity turns about no particular axis, so only the angle is checked.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);

    Quaternion r = Quaternion::Euler(30, 40, 50);
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(r) * r, Quaternion::identity));
    EXPECT_TRUE(Near(Quaternion::Inverse(r) * (r * Vector3(1, 2, 3)), Vector3(1, 2, 3)));

    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::right, Vector3::up) * Vector3::right, Vector3::up));
    // Opposite vectors have a zero cross product, so an axis must be picked some other way. Two
    // different pairs are tried because one fixed axis could be parallel to the input.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::forward, Vector3::back));
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::right, Vector3::left) * Vector3::right, Vector3::left));
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)) * Vector3(1, 2, 3).Normalized(),
                     Vector3(-2, 0.5f, 1).Normalized()));

    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 30),
                             Quaternion::Euler(0, 30, 0)));
    // The step of 200 exceeds the 90 degrees available, so the result stops at the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 200),
                             Quaternion::Euler(0, 90, 0)));

    // Length zero cannot be divided out, so the identity is returned.
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
    EXPECT_TRUE(SameRotation(Quaternion::Normalize(Quaternion(0, 0, 0, 5)), Quaternion::identity));
}
