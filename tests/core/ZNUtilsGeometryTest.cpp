// The geometry, fast math, colour, soft clamp, density and vector-text functions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/ZNUtils.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/setup/EngineClasses.h"

using namespace engine;

namespace {

// Feeds hand-worked inputs to static functions and compares the answers, in the main by walking a
// local table of cases and naming the failing input. The expected values fix the edge rules as
// well as the ordinary results: which border counts as inside, what unreadable text gives, which
// input throws. The maths and text tests run without any set-up. The density test needs a living
// Runtime because the conversions read its screen, and the script test must also register the
// classes in a Lua state before it runs code. EPS is the tolerance for results that pass through
// float rounding.
constexpr float EPS = 1e-4f;

// The lookup drops the fraction of a degree instead of rounding or interpolating: 30.9 reads entry
// 30 and 359.99 reads entry 359. Rounding would turn the first into entry 31 and push the second
// past the end of the table.
TEST(ZNUtilsGeometry, TheSineTableHoldsWholeDegreesToFiveDecimals) {
    const std::array<float, 360>& table = ZNUtils::s_sin_values();
    EXPECT_FLOAT_EQ(table[1], 0.01745f);
    EXPECT_FLOAT_EQ(table[90], 1.0f);
    EXPECT_FLOAT_EQ(table[270], -1.0f);
    EXPECT_FLOAT_EQ(table[30], 0.5f);
    struct Case {
        float angle, sine;
    };
    // Whole turns are removed and the sign is kept, so -390 becomes -30 and gives -0.5. The float
    // nearest 1e12 is 999999995904, whose remainder by 360 is 144. The remainder is taken in
    // double here to work out which entry the function must have read.
    for (const Case& c : std::vector<Case>{{30.9f, 0.5f}, {-30.0f, -0.5f}, {390.0f, 0.5f}, {-390.0f, -0.5f},
                                           {359.99f, table[359]}, {720.0f, 0.0f},
                                           {1e12f, table[static_cast<std::size_t>(std::fmod(double(1e12f), 360.0))]}})
        EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceSin(c.angle), c.sine) << c.angle;
    EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceCos(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ZNUtils::HighPerformanceCos(-90.0f), 0.0f);
    // Infinity and NaN have no remainder, so they must come out as NaN and must not be used as an
    // index into the table.
    EXPECT_TRUE(std::isnan(ZNUtils::HighPerformanceSin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(ZNUtils::HighPerformanceSin(std::numeric_limits<float>::quiet_NaN())));
}

TEST(ZNUtilsGeometry, TheFastRootIsOneNewtonStepAway) {
    struct Case {
        float number, root;
    };
    // The expected roots are the approximation's own values, a little below the true ones. For 4
    // the answer is 1.99661, which is 0.0034 under 2, so with a tolerance of 1e-4 an exact square
    // root would fail this test. Zero must still give zero.
    for (const Case& c : std::vector<Case>{{4.0f, 1.99661f}, {100.0f, 9.98449f}, {0.0f, 0.0f}, {1.0f, 0.99830f}})
        EXPECT_NEAR(ZNUtils::Sqrt(c.number), c.root, 1e-4f) << c.number;
}

TEST(ZNUtilsGeometry, HuesTurnIntoColoursAndBack) {
    struct Case {
        int hue;
        Color colour;
    };
    // Between the pure colours one channel moves linearly over 60 degrees: at 90 red is (120 - 90)
    // / 60 = 0.5, and at 210 green is (240 - 210) / 60 = 0.5. A negative hue counts by its size,
    // so -120 is green like 120, where wrapping it round to 240 would give blue. INT_MIN has no
    // positive int counterpart, which is why it is among the cases.
    for (const Case& c : std::vector<Case>{{0, {1, 0, 0, 0.5f}},
                                           {90, {0.5f, 1, 0, 0.5f}},
                                           {120, {0, 1, 0, 0.5f}},
                                           {-120, {0, 1, 0, 0.5f}},
                                           {210, {0, 0.5f, 1, 0.5f}},
                                           {300, {1, 0, 1, 0.5f}},
                                           {330, {1, 0, 0.5f, 0.5f}},
                                           {480, {0, 1, 0, 0.5f}},
                                           {INT_MIN, {0, 1, 8.0f / 60.0f, 0.5f}}}) { // |INT_MIN| mod 360 = 128
        Color got = ZNUtils::Hue2RGB(c.hue, 0.5f);
        EXPECT_NEAR(got.r, c.colour.r, EPS) << c.hue;
        EXPECT_NEAR(got.g, c.colour.g, EPS) << c.hue;
        EXPECT_NEAR(got.b, c.colour.b, EPS) << c.hue;
        // Alpha is handed through untouched, so it is compared exactly.
        EXPECT_EQ(got.a, 0.5f);
    }
    struct Back {
        Color colour;
        float hue;
    };
    // The strongest channel picks the base angle and the other two shift it. For (1, 0, 0.5) red
    // is strongest and the shift is (0 - 0.5) * 60 = -30, which is brought into range as 330. Grey
    // has no strongest channel and gives 0.
    for (const Back& c : std::vector<Back>{{{0, 0, 1, 1}, 240},
                                           {{0.5f, 0.5f, 0.5f, 1}, 0},
                                           {{1, 0.5f, 0, 1}, 30},
                                           {{1, 0, 0.5f, 1}, 330},
                                           {{0, 1, 0.5f, 1}, 150},
                                           {{0.5f, 0, 1, 1}, 270}})
        EXPECT_NEAR(ZNUtils::RGB2Hue(c.colour), c.hue, EPS) << c.hue;
}

TEST(ZNUtilsGeometry, TheSoftClampEasesAnOvershootIntoTheBuffer) {
    struct Case {
        float value, min, max, buffer, damping, result;
    };
    // Worked for value 12 on the range 0 to 10. The buffer is 0.2 * 10 = 2 and the overshoot of 2
    // is measured against damping times range, 0.5 * 10 = 5. That is 0.4 of a quarter turn, or 0.2
    // pi, so the result is 10 + 2 * sin(0.2 pi), about 11.176.
    const float full = 10 + 2 * std::sin(0.2f * std::numbers::pi_v<float>);
    // An overshoot of 0.0005 has to land on the limit itself: the sine curve would give about
    // 10.0003, outside the tolerance. Below the minimum the curve is mirrored, so -2 yields 10 -
    // full, about -1.176.
    for (const Case& c : std::vector<Case>{{12, 0, 10, 0.2f, 0.5f, full},
                                           {5, 0, 10, 0.2f, 0.5f, 5},
                                           {10.0005f, 0, 10, 0.2f, 0.5f, 10},
                                           {100, 0, 10, 0.2f, 0.5f, 12},   // beyond damping x range: the full buffer
                                           {-2, 0, 10, -0.2f, 0.5f, 10 - full}, // the buffer's sign does not matter
                                           {0, 0, 10, 0.2f, 0.5f, 0}})
        EXPECT_NEAR(ZNUtils::Clamp(c.value, c.min, c.max, c.buffer, c.damping), c.result, EPS) << c.value;
}

// A point is inside when an odd number of edges is crossed strictly to its left. On the left edge
// of the square the crossing is not strictly left, so the count is 0 and the point is outside. On
// the right edge the left side alone counts, so the point is inside. In the notch of the L the
// edges at x = 0 and x = 1 both count, which makes it outside.
TEST(ZNUtilsGeometry, PointsInPolygonsCountCrossingsOnTheLeft) {
    const std::vector<Vector2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vector2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    struct Case {
        const std::vector<Vector2>* poly;
        Vector2 point;
        bool inside;
    };
    for (const Case& c : std::vector<Case>{{&square, {0.5f, 0.5f}, true},
                                           {&square, {0, 0.5f}, false}, // left edge
                                           {&square, {1, 0.5f}, true},  // right edge
                                           {&square, {1.5f, 0.5f}, false},
                                           {&square, {0.5f, 1.5f}, false},
                                           {&ell, {1.5f, 1.5f}, false}, // the notch
                                           {&ell, {0.5f, 1.5f}, true},
                                           {&ell, {1.5f, 0.5f}, true}})
        EXPECT_EQ(ZNUtils::IsPointInPoly(c.point, *c.poly), c.inside) << c.point.x << "," << c.point.y;
    // A polygon without points contains nothing and is not an error.
    EXPECT_FALSE(ZNUtils::IsPointInPoly({0, 0}, {}));
}

// The flag tells whether the perpendicular foot falls on the segment; the closest point and the
// distance are filled in either way. The two ends differ: a foot exactly on the first end reports
// false, one exactly on the second reports true.
TEST(ZNUtilsGeometry, TheClosestPointOfASegmentIsTheFootOrTheNearerEnd) {
    struct Case {
        Vector2 a, b, p;
        bool onSegment;
        Vector2 closest;
        float distance;
    };
    // For (12, 1) the foot would be at x = 12, past the end, so the point becomes (10, 0) and the
    // distance sqrt(2 * 2 + 1 * 1).
    for (const Case& c : std::vector<Case>{
             {{0, 0}, {10, 0}, {5, 3}, true, {5, 0}, 3},
             {{0, 0}, {10, 0}, {12, 1}, false, {10, 0}, std::sqrt(5.0f)},
             {{0, 0}, {10, 0}, {-3, -4}, false, {0, 0}, 5},
             {{0, 0}, {10, 0}, {0, 2}, false, {0, 0}, 2}, // on the first end's perpendicular
             {{0, 0}, {10, 0}, {10, -1}, true, {10, 0}, 1},
             {{1, 1}, {1, 5}, {-1, 3}, true, {1, 3}, 2},   // vertical, turning counter-clockwise
             {{1, 5}, {1, 1}, {3, 4}, true, {1, 4}, 2},    // and clockwise
             {{0, 0}, {4, 4}, {4, 0}, true, {2, 2}, std::sqrt(8.0f)},
         }) {
        Vector2 closest;
        // No distance is negative, so a call that forgets to write its result fails the check
        // below.
        float d = -1;
        EXPECT_EQ(ZNUtils::ClosestPointOnLine(c.a, c.b, c.p, closest, d), c.onSegment) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(closest.x, c.closest.x, EPS);
        EXPECT_NEAR(closest.y, c.closest.y, EPS);
        EXPECT_NEAR(d, c.distance, EPS);
    }
}

TEST(ZNUtilsGeometry, LinesCrossAnglesTurnAndSidesHaveSigns) {
    Vector2 x = ZNUtils::CalcLineIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0});
    EXPECT_NEAR(x.x, 1, EPS);
    EXPECT_NEAR(x.y, 1, EPS);
    // The arguments describe endless lines, not segments: these two pieces do not touch, but their
    // lines meet at (3, 1).
    x = ZNUtils::CalcLineIntersection({0, 1}, {1, 1}, {3, 0}, {3, 5});
    EXPECT_NEAR(x.x, 3, EPS);
    EXPECT_NEAR(x.y, 1, EPS);
    // Parallel lines are reported through the result alone: at least one coordinate is infinite or
    // NaN. A caller has to test for that before using the point.
    x = ZNUtils::CalcLineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}); // parallel
    EXPECT_FALSE(std::isfinite(x.x) && std::isfinite(x.y));

    struct Angle {
        Vector2 from, to;
        float degrees;
    };
    // Counter-clockwise turns are positive and the vectors' lengths do not matter. A half turn
    // comes out as -180, not 180, which matters to code that compares or adds angles.
    for (const Angle& c : std::vector<Angle>{{{1, 0}, {0, 1}, 90}, {{1, 0}, {0, -1}, -90}, {{1, 0}, {-1, 0}, -180},
                                             {{1, 0}, {2, 0}, 0}, {{0, 1}, {-1, 1}, 45}})
        EXPECT_NEAR(ZNUtils::CalcIncludedAngle(c.from, c.to), c.degrees, 1e-3f) << c.to.x << "," << c.to.y;
    // The Vector3 form ignores z. If it counted, the dot product would be 7 * -3 = -21 and the
    // angle would be well over 90.
    EXPECT_NEAR(ZNUtils::CalcIncludedAngle(Vector3(1, 0, 7), Vector3(0, 1, -3)), 90, 1e-3f);

    // Zero means the point is on the line. Otherwise the sign names the side, and the products
    // below compare sides without fixing which one is positive: (0, 1) and (0, 2) agree, (0, 1)
    // and (1, 0) do not.
    EXPECT_EQ(ZNUtils::IsPointOnLine({1, 1}, {0, 0}, {2, 2}), 0.0f);
    EXPECT_GT(ZNUtils::IsPointOnLine({0, 1}, {0, 0}, {2, 2}) * ZNUtils::IsPointOnLine({0, 2}, {0, 0}, {2, 2}), 0.0f);
    EXPECT_LT(ZNUtils::IsPointOnLine({0, 1}, {0, 0}, {2, 2}) * ZNUtils::IsPointOnLine({1, 0}, {0, 0}, {2, 2}), 0.0f);
}

// Corners are dropped while the walk is under way, so the outcome depends on where the list
// starts. In the first case the walk stands on (10, 0) when it drops (10, 5), which is not the
// start corner, and it carries on.
TEST(ZNUtilsGeometry, OptimizingDropsNearlyStraightCornersAsTheWalkGoes) {
    struct Case {
        std::vector<Vector2> in;
        float optimization;
        std::vector<Vector2> out;
    };
    for (const Case& c : std::vector<Case>{
             {{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}, 0.01f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
             // The walk ends right after a removal on the start corner: the later straight corner stays.
             {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, 0.01f,
              {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}},
             {{{0, 0}, {10, 0}, {10, 10}}, 0.01f, {{0, 0}, {10, 0}, {10, 10}}},
             // A removal while standing on the start corner ends the walk.
             {{{0, 0}, {10, 0}, {10, 10}}, 1000.0f, {{0, 0}, {10, 10}}},
             // Removing the start corner itself ends it too, and the points begin where the walk stood.
             {{{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0.01f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
             {{{3, 4}}, 0.01f, {{3, 4}}},
         }) {
        std::optional<std::vector<Vector2>> out;
        ZNUtils::OptimizePolygon(c.in, out, c.optimization);
        ASSERT_TRUE(out.has_value());
        // The sizes must match before the loop indexes both lists, so a mismatch leaves the test
        // here.
        ASSERT_EQ(out->size(), c.out.size()) << c.in.size() << " points, " << c.optimization;
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            // The surviving corners are taken over from the input and not recomputed, so exact
            // equality holds.
            EXPECT_EQ((*out)[i].x, c.out[i].x);
            EXPECT_EQ((*out)[i].y, c.out[i].y);
        }
    }
    std::optional<std::vector<Vector2>> out;
    // An empty polygon is refused with an exception, while a single point passes through
    // unchanged.
    EXPECT_THROW(ZNUtils::OptimizePolygon({}, out, 0.01f), std::invalid_argument);
}

TEST(ZNUtilsGeometry, VectorTextsReadTheirNumbers) {
    struct Case {
        const char* text;
        Vector2 v;
    };
    // This parser is lenient. An unreadable or absent number becomes 0 without disturbing the
    // other one, so (x,2) gives (0, 2). Text without a comma, or with the comma as its first
    // character, gives the zero vector even when a readable number is there.
    for (const Case& c : std::vector<Case>{{"(1.5,2)", {1.5f, 2}},
                                           {"(-3, 4.25)", {-3, 4.25f}},
                                           {"(x,2)", {0, 2}},
                                           {"(1,)", {1, 0}},
                                           {"a,", {0, 0}},
                                           {",5)", {0, 0}},
                                           {"(12)", {0, 0}},
                                           {"", {0, 0}}}) {
        Vector2 got = ZNUtils::ParsePositionString(c.text);
        EXPECT_EQ(got.x, c.v.x) << c.text;
        EXPECT_EQ(got.y, c.v.y) << c.text;
    }
    Vector2 v2 = ZNUtils::ParseVector2String("(1.50, -2.00)");
    EXPECT_EQ(v2.x, 1.5f);
    EXPECT_EQ(v2.y, -2.0f);
    Vector3 v3 = ZNUtils::ParseVector3String("(0.10, 2.00, -3.50)");
    EXPECT_FLOAT_EQ(v3.x, 0.1f);
    EXPECT_EQ(v3.y, 2.0f);
    EXPECT_EQ(v3.z, -3.5f);
    // Empty parts still count as parts and read as 0; what matters to this parser is that both
    // commas are there.
    v3 = ZNUtils::ParseVector3String("(,,)");
    EXPECT_EQ(v3.x + v3.y + v3.z, 0.0f);
    // The ParseVector functions throw when there are too few parts, where ParsePositionString
    // would return zeros.
    EXPECT_THROW(ZNUtils::ParseVector2String("(1 2)"), std::invalid_argument);
    EXPECT_THROW(ZNUtils::ParseVector3String("(1, 2)"), std::invalid_argument);
}

TEST(ZNUtilsGeometry, DensityConvertsByTheScreensDpi) {
    Runtime rt;
    // The scale is dpi / 160, so 320 doubles: 10 dp are 20 pixels.
    rt.screen().dpi = 320;
    EXPECT_EQ(ZNUtils::Dp2Pixel(10.0f), 20.0f);
    EXPECT_EQ(ZNUtils::Pixel2Dp(20.0f), 10.0f);
    EXPECT_EQ(ZNUtils::Dp2Pixel(Vector2(1, 2)).y, 4.0f);
    EXPECT_EQ(ZNUtils::Pixel2Dp(Vector3(2, 4, 8)).z, 4.0f);
    // A screen that reports no dpi converts one to one, which also avoids a division by zero in
    // Pixel2Dp.
    rt.screen().dpi = 0;
    EXPECT_EQ(ZNUtils::Dp2Pixel(10.0f), 10.0f);
    EXPECT_EQ(ZNUtils::Pixel2Dp(Vector3(1, 2, 3)).z, 3.0f);
}

// C++ out parameters are left out of the Lua call and come back after the return value, so
// ClosestPointOnLine returns flag, point and distance in that order.
TEST(ZNUtilsGeometry, ScriptsGetOutValuesAsExtraResults) {
    Log::SetConsoleEcho(false);
    Runtime rt;
    lua::ClassList classes;
    AddEngineClasses(classes);
    AddBridgeClasses(classes);
    LuaState lua;
    ASSERT_TRUE(classes.RegisterInto(lua));
    // A failed assert or an uncaught exception from C++ ends the script and shows up in r.ok. The
    // pcall lines check that a nil polygon and a malformed text raise Lua errors a script can
    // catch. OptimizePolygon gets a triangle with the extra corner (5, 0), so three points remain.
    LuaCallResult r = lua.DoString(R"lua(
        local on, p, d = ZNUtils.ClosestPointOnLine(Vector2(0, 0), Vector2(10, 0), Vector2(5, 3))
        assert(on == true and math.abs(p.x - 5) < 1e-4 and math.abs(d - 3) < 1e-4)
        assert(ZNUtils.IsPointInPoly(Vector2(0.5, 0.5), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}))
        assert(not pcall(ZNUtils.IsPointInPoly, Vector2(0, 0), nil))
        local out = ZNUtils.OptimizePolygon({Vector2(0, 0), Vector2(5, 0), Vector2(10, 0), Vector2(0, 10)}, 0.01)
        assert(out.Count == 3)
        assert(ZNUtils.Hue2RGB(120, 1).g == 1 and ZNUtils.HighPerformanceSin(30.9) == 0.5)
        assert(ZNUtils.ParsePositionString("(3,4)").y == 4)
        assert(not pcall(ZNUtils.ParseVector2String, "(1 2)"))
        local v = ZNUtils.ParseVector2String(tostring(Vector2(1.5, -2)))
        assert(v == Vector2(1.5, -2), "the printed form of a vector reads back")
        return ZNUtils.CalcIncludedAngle(Vector2(1, 0), Vector2(0, -1))
    )lua");
    ASSERT_TRUE(r.ok) << r.error;
    // A missing or non-numeric result becomes 0, which is far enough from -90 to fail the
    // comparison.
    EXPECT_NEAR(r.Get<float>().value_or(0), -90.0f, 1e-3f);
}

} // namespace
