/*
 * Covers float and integer vectors: comparison, normalising, conversion, indexing, angles,
 * geometric helpers and gradual movement. Float vectors compare equal when they are very close, so
 * EXPECT_EQ on whole vectors is already tolerant, and checks that need an exact value look at a
 * component or the squared length instead. Integer vectors wrap on overflow, and turn into float
 * vectors when multiplied by a float. The damping tests pass one velocity through successive
 * calls, which is the state the caller has to keep.
 */
#include <gtest/gtest.h>

#include <climits>

#include "MathAssertions.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

using namespace engine;
using mathtest::Near;

TEST(VectorEquality, ToleratesDriftBelowOneHundredThousandth) {
    struct Case {
        Vector3 a, b;
        bool equal;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1.000009f, 2, 3}, true},
        {{1, 2, 3}, {1.00002f, 2, 3}, false},
        {{0, 0, 0}, {0, 0, 1e-4f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.b));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // Dropping z can make different vectors equal, as in the last case, which differs only in
        // z. The expected value is therefore worked out from the 2D distance instead of taken from
        // the table.
        EXPECT_EQ(Vector2(c.a) == Vector2(c.b), Vector2::Distance(c.a, c.b) < 1e-5f);
        EXPECT_EQ(Vector4(c.a) == Vector4(c.b), c.equal);
    }
}

TEST(VectorNormalize, TinyVectorsBecomeZero) {
    EXPECT_EQ(Vector3(3, 0, 4).Normalized(), Vector3(0.6f, 0, 0.8f));
    // The squared length is compared because the tolerant == would accept the tiny input itself as
    // zero.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized().SqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector2(2e-6f, 0).Normalized().SqrMagnitude(), 0.0f);
    // Ten times longer than the vector above and normalised properly, so the cutoff lies between
    // 2e-6 and 2e-5.
    EXPECT_FLOAT_EQ(Vector2(0, 2e-5f).Normalized().y, 1.0f);
    Vector4 v(0, 0, 0, 5);
    v.Normalize();
    EXPECT_EQ(v, Vector4(0, 0, 0, 1));
}

TEST(VectorConversion, MissingComponentsAreZeroAndExtraOnesDropped) {
    // The assignments also show that the conversions are implicit: they would not compile if a
    // cast were required.
    Vector3 fromTwo = Vector2(1, 2);
    EXPECT_EQ(fromTwo.z, 0.0f);
    Vector2 fromThree = Vector3(1, 2, 3);
    EXPECT_EQ(fromThree, Vector2(1, 2));
    Vector4 fromThreeTo4 = Vector3(1, 2, 3);
    EXPECT_EQ(fromThreeTo4.w, 0.0f);
    Vector3 fromFour = Vector4(1, 2, 3, 4);
    EXPECT_EQ(fromFour, Vector3(1, 2, 3));
}

TEST(VectorIndexer, ReadsWritesAndRejectsBadIndices) {
    Vector3 v(1, 2, 3);
    // The index operator on a non-const vector hands out a reference, so the write reaches z.
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
    EXPECT_THROW(Vector4()[4], std::out_of_range);
    // Reading from a const vector needs the const form of the operator.
    const Vector4 w(1, 2, 3, 4);
    EXPECT_EQ(w[3], 4.0f);
}

TEST(VectorAngle, UnsignedAndSigned) {
    struct Case {
        Vector3 from, to, axis;
        float angle, signedAngle;
    } cases[] = {
        {Vector3::right, Vector3::forward, Vector3::up, 90, -90},
        {Vector3::forward, Vector3::right, Vector3::up, 90, 90},
        {Vector3::right, Vector3::left, Vector3::up, 180, 180},
        {Vector3::right, Vector3(1, 1, 0), Vector3::forward, 45, 45},
        {Vector3::zero, Vector3::right, Vector3::up, 0, 0},
        {Vector3(2, 0, 0), Vector3(5, 0, 0), Vector3::up, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(mathtest::Show(c.from) + " to " + mathtest::Show(c.to));
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f);
    }
    // 2D: counter-clockwise is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-3f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 1), Vector2(-1, 1)), 90.0f, 1e-3f);
}

TEST(VectorOperations, GeometricHelpers) {
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    // A zero target has no direction to project on, and the result is zero rather than a division
    // by zero.
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
    // Vectors shorter than the limit are not stretched to reach it.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3));
    // The perpendicular is a quarter turn counter-clockwise.
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
}

TEST(VectorOperations, LerpClampsAndMoveTowardsStopsAtTarget) {
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3(10, 0, 0), 1.5f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3(10, 0, 0), -1), Vector3::zero);
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3(10, 0, 0), 1.5f), Vector3(15, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    // A step longer than the distance left stops at the target.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 30), Vector3(10, 0, 0));
    // A negative step moves directly away from the target.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), -2), Vector3(-2, 0, 0));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 4), 1), Vector2(0, 1));
    EXPECT_EQ(Vector4::MoveTowards(Vector4::zero, Vector4(0, 0, 0, 4), 1), Vector4(0, 0, 0, 1));
}

TEST(VectorSlerp, TurnsDirectionAndBlendsLength) {
    float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward, 0.5f), Vector3(h, 0, h)));
    // Direction and length are blended separately: 45 degrees of the 90, and a length halfway from
    // 2 to 4. A straight blend would give (1, 0, 2), which is shorter and nearer to forward.
    Vector3 mid = Vector3::Slerp(Vector3::right * 2, Vector3::forward * 4, 0.5f);
    EXPECT_NEAR(mid.Magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::right), 45.0f, 1e-3f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward, 2.0f), Vector3::forward));
    // Opposite directions still turn through a right angle halfway, with unit length.
    Vector3 across = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    EXPECT_NEAR(across.Magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(across, Vector3::right), 90.0f, 1e-3f);
    // Zero has no direction to turn from, so the result is simply halfway to (0, 2, 0).
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero, Vector3::up * 2, 0.5f), Vector3::up));
}

TEST(VectorSmoothDamp, ApproachesWithoutOvershootAndHonoursMaxSpeed) {
    Vector3 position = Vector3::zero;
    Vector3 velocity = Vector3::zero;
    const Vector3 target(10, 0, 0);
    float previous = 0;
    // 600 steps of 1/60 second make 10 seconds, long against the smoothing time of 0.3. On the
    // way, x must neither drop back nor pass 10.
    for (int i = 0; i < 600; ++i) {
        // The velocity is updated through the reference and feeds the next step, so it must not be
        // reset inside the loop.
        position = Vector3::SmoothDamp(position, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        ASSERT_LE(position.x, 10.0f);
        ASSERT_GE(position.x, previous);
        previous = position.x;
    }
    EXPECT_TRUE(Near(position, target, 1e-3f));

    Vector3 slowVelocity;
    Vector3 slow = Vector3::SmoothDamp(Vector3::zero, Vector3(100, 0, 0), slowVelocity, 1.0f, 2.0f, 0.1f);
    EXPECT_LE(slowVelocity.Magnitude(), 2.0f + 1e-4f);
    // At no more than 2 units per second, a step of 0.1 seconds covers at most 0.2.
    EXPECT_LE(slow.x, 0.2f + 1e-4f);

    Vector3 unchangedVelocity(1, 2, 3);
    // A step of zero time leaves both position and velocity as they were; working out a speed from
    // it would divide by zero.
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::one, target, unchangedVelocity, 0.3f, Mathf::Infinity, 0), Vector3::one);
    EXPECT_EQ(unchangedVelocity, Vector3(1, 2, 3));

    Vector2 velocity2;
    Vector2 p2;
    for (int i = 0; i < 600; ++i) p2 = Vector2::SmoothDamp(p2, Vector2(0, -5), velocity2, 0.2f, Mathf::Infinity, 1.0f / 60);
    EXPECT_TRUE(Near(p2, Vector2(0, -5), 1e-3f));
}

TEST(VectorInt, ArithmeticWrapsAndFloatFactorsWiden) {
    // Plain signed overflow is undefined in C++, so the wrap to INT_MIN has to be done
    // deliberately.
    EXPECT_EQ(Vector2Int(INT_MAX, 0) + Vector2Int::one, Vector2Int(INT_MIN, 1));
    // INT_MIN has no positive counterpart in an int, so negating it wraps back to itself.
    EXPECT_EQ(-Vector3Int(INT_MIN, 1, 2), Vector3Int(INT_MIN, -1, -2));
    EXPECT_EQ(Vector2Int(1, 2) * 3, Vector2Int(3, 6));
    EXPECT_EQ(Vector2Int(1, 2) * 2.5f, Vector2(2.5f, 5));
    EXPECT_EQ(Vector3Int(1, 2, 3) * 0.5f, Vector3(0.5f, 1, 1.5f));
    // Halves go to the even neighbour: 1.5 becomes 2, and so does 2.5.
    EXPECT_EQ(Vector2Int::RoundToInt(Vector2(1.5f, 2.5f)), Vector2Int(2, 2));
    // Flooring goes downwards for negatives, and a value too large for an int is held at INT_MAX.
    EXPECT_EQ(Vector3Int::FloorToInt(Vector3(-0.5f, 1.9f, 1e20f)), Vector3Int(-1, 1, INT_MAX));
    EXPECT_FLOAT_EQ(Vector2Int(3, 4).Magnitude(), 5.0f);
    // The difference is 2^32 - 1, more than an int can hold, so subtracting as int would wrap and
    // give a tiny distance.
    EXPECT_FLOAT_EQ(Vector3Int::Distance(Vector3Int(INT_MIN, 0, 0), Vector3Int(INT_MAX, 0, 0)), 4294967295.0f);
    Vector2Int clamped(-5, 50);
    clamped.Clamp(Vector2Int(0, 0), Vector2Int(10, 10));
    EXPECT_EQ(clamped, Vector2Int(0, 10));
    Vector3 widened = Vector3Int(1, 2, 3);
    EXPECT_EQ(widened, Vector3(1, 2, 3));
}
