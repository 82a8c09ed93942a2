// The rotation steps joints and bones are built on: shortest turn, rotate-towards, slerp and nlerp.
#include <gtest/gtest.h>

#include "MathAssertions.h"
#include "engine/math/Quaternion.h"

using namespace engine;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

// The angle of a rotation, 0 .. 180 degrees.
float TurnAngle(const Quaternion& q) { return Quaternion::Angle(Quaternion::identity, q); }

} // namespace

// Checks the full definition of the shortest turn: it carries one direction onto the other, its
// angle equals the angle between them, and its axis is perpendicular to both. Equal and zero
// directions stay out of the loop because an identity result has no meaningful axis.
TEST(ShortestTurn, TurnsAboutTheCommonPerpendicularByTheAngleBetween) {
    struct Case {
        const char* name;
        Vector3 from, to;
    };
    const Case cases[] = {
        {"right to up", {1, 0, 0}, {0, 1, 0}},
        {"lengths do not count", {0, 0, 3}, {0, 2, 2}},
        {"skew", {1, 2, 3}, {-2, 0.5f, 1}},
        {"small", {0, 0, 1}, {0, 0.01f, 1}},
        {"almost opposite", {0, 0, 1}, {0.05f, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized()));
        // For (0, 0, 3) and (0, 2, 2) the angle is 45 degrees whatever the lengths. The almost
        // opposite pair comes to about 177 degrees, close to where the axis becomes ambiguous.
        EXPECT_NEAR(TurnAngle(q), Vector3::Angle(c.from, c.to), 0.05f);
        float degrees;
        Vector3 axis;
        q.ToAngleAxis(degrees, axis);
        EXPECT_NEAR(Vector3::Dot(axis, c.from.Normalized()), 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(axis, c.to.Normalized()), 0.0f, 1e-4f);
    }
    // Opposite directions: half a turn about some perpendicular axis.
    Quaternion half = Quaternion::FromToRotation(Vector3::forward, Vector3::back);
    EXPECT_TRUE(Near(half * Vector3::forward, Vector3::back));
    // The choice of axis is left open here, so only the landing direction and the angle are
    // checked.
    EXPECT_NEAR(TurnAngle(half), 180.0f, 0.01f);
    // The same or a zero direction: no turn.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3(0, 2, 0), Vector3::up), Quaternion::identity));
    // A zero vector has no direction to turn from, and the identity is returned.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(RotateTowards, StepsAtMostTheGivenDegreesAndNeverPast) {
    const Quaternion to = Quaternion::AngleAxis(80, Vector3(1, 1, 0));
    struct Case {
        float step;
        float expectedDegrees; // from the identity, along the same turn
    };
    // Steps up to the full 80 degrees are taken whole; a step of 200 ends at 80.
    const Case cases[] = {{0, 0}, {10, 10}, {45, 45}, {80, 80}, {200, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Quaternion r = Quaternion::RotateTowards(Quaternion::identity, to, c.step);
        EXPECT_TRUE(SameRotation(r, Quaternion::AngleAxis(c.expectedDegrees, Vector3(1, 1, 0)), 0.02f));
    }
    // Between two turned rotations the step is measured between them, not from the identity.
    Quaternion from = Quaternion::AngleAxis(30, Vector3::up);
    // The gap is 60 degrees, from 30 to 90, so a step of 20 ends at 50.
    Quaternion r = Quaternion::RotateTowards(from, Quaternion::AngleAxis(90, Vector3::up), 20);
    EXPECT_TRUE(SameRotation(r, Quaternion::AngleAxis(50, Vector3::up), 0.02f));
}

TEST(Slerp, TurnsAtAConstantRateAndClampsTheFraction) {
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::right);
    // The 130 degree turn is applied after a, so it is exactly what separates b from a. It stays
    // under 180, which makes it the short way too.
    const Quaternion b = Quaternion::AngleAxis(130, Vector3(0, 1, 1)) * a;
    const float whole = Quaternion::Angle(a, b);
    for (float t : {0.0f, 1.0f / 60, 0.25f, 0.5f, 0.9f, 1.0f}) {
        SCOPED_TRACE(t);
        Quaternion s = Quaternion::Slerp(a, b, t);
        // The angles to both ends must match: at a quarter of the way they are 32.5 and 97.5
        // degrees. Adding up to the whole shows that the result lies on the direct path, not
        // beside it.
        EXPECT_NEAR(Quaternion::Angle(a, s), whole * t, 0.05f);
        EXPECT_NEAR(Quaternion::Angle(s, b), whole * (1 - t), 0.05f);
    }
    // Fractions outside 0 to 1 give the nearer end.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3), b));
}

TEST(Nlerp, StaysUnitLengthTakesTheShortWayAndClamps) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::AngleAxis(100, Vector3::forward);
    // The same rotation as b with the opposite sign. A blend without a sign check would go the
    // long way towards it.
    const Quaternion negatedB(-b.x, -b.y, -b.z, -b.w);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        Quaternion l = Quaternion::Lerp(a, b, t);
        EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-5f);
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negatedB, t), l));
        // A normalised linear blend lags behind the constant rate in the first half, with about
        // 28.9 degrees at 0.3, but runs ahead in the second. This bound holds for the fractions
        // listed; adding 0.7 would break it, since the blend is then near 71 degrees.
        EXPECT_LE(Quaternion::Angle(a, l), 100.0f * t + 0.01f);
    }
    // At the middle the blend is symmetric, so it gives exactly half the angle.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(50, Vector3::forward)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 2), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -2), a));
}
