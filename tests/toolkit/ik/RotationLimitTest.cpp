/*
 * Checks the joint limits that pull a bone's local rotation back into a permitted range around its
 * rest pose. Most tests put a bone at the rest pose times a known relative rotation, apply the
 * limit, and compare the relative rotation that is left with one worked out by hand. A limit takes
 * the bone's pose as its rest pose when it first wakes, is applied or is disabled, so the bone
 * must be posed before any of these. Other tests step the runtime to check the correction made
 * late in the frame, or build a limit by name from authored fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldSerializer.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/ik/IkTestSupport.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/ik/RotationLimitAngle.h"
#include "toolkit/ik/RotationLimitHinge.h"
#include "toolkit/ik/RotationLimitPolygonal.h"
#include "toolkit/ik/RotationLimitSpline.h"

using namespace engine;
using namespace iktest;

namespace {

// Every limit is measured from a rest pose that is not the identity.
const Quaternion REST = Quaternion::Euler(0, 40, 0);

// Swings the axis (0, 0, 1) by degrees towards the direction `towards` (perpendicular to it).
Quaternion SwingTowards(Vector3 towards, float degrees) {
    // For a perpendicular unit direction this is a unit vector at the given angle from +z: towards
    // +y by 30 degrees it is (0, 0.5, 0.866). The shortest rotation onto it carries no twist about
    // the axis, so a limit has just the swing to judge.
    Vector3 swung = Vector3::forward * std::cos(degrees * Mathf::Deg2Rad) + towards * std::sin(degrees * Mathf::Deg2Rad);
    return Quaternion::FromToRotation(Vector3::forward, swung);
}

// Every AddLimit makes a new bone, so several cases can run in one test without sharing a limit's
// state.
class RotationLimitTest : public JointFixture {
protected:
    template <class L>
    L* AddLimit() {
        SceneObject* bone = Make("limited", Vector3::zero);
        // The pose is set before the component is added, because the limit wakes on this active
        // object and takes the current local rotation as its rest pose.
        bone->transform()->SetLocalRotation(REST);
        return bone->AddComponent<L>();
    }
    // Puts the bone at REST * relative, applies the limit and answers the limited relative rotation.
    static Quaternion Limited(RotationLimit* limit, const Quaternion& relative, bool* changed = nullptr) {
        // The relative rotation stands on the right, in the bone's rest frame, so multiplying by
        // the inverse of REST from the left gives it back after the limit has run.
        limit->transform()->SetLocalRotation(REST * relative);
        bool c = limit->Apply();
        if (changed) *changed = c;
        return Quaternion::Inverse(REST) * limit->transform()->localRotation();
    }
};

// One input for an angle limit. Both rotations are relative to the rest pose, and changes is the
// answer Apply should give: true when it had to correct the bone.
struct LimitCase {
    const char* name;
    float limit;
    float twistLimit;
    Quaternion input;
    Quaternion expected;
    bool changes;
};

} // namespace

TEST_F(RotationLimitTest, AngleLimitCutsTheSwingAndTheTwist) {
    const Vector3 diagonal = Vector3(1, 1, 0).Normalized();
    // Swing is how far the bone's axis leans from its rest direction, twist the turn about that
    // axis, and each has its own limit. A lean of 60 degrees about the diagonal comes back to 45
    // about the same diagonal, so the direction of the lean is kept; a twist of 90 with a limit of
    // 30 becomes 30.
    const LimitCase cases[] = {
        {"30 degrees inside 45", 45, 180, Quaternion::AngleAxis(30, Vector3::right), Quaternion::AngleAxis(30, Vector3::right), false},
        {"60 pulled back to 45 about the same axis", 45, 180, Quaternion::AngleAxis(60, diagonal),
         Quaternion::AngleAxis(45, diagonal), true},
        {"limit 0 gives the rest pose", 0, 180, Quaternion::AngleAxis(20, Vector3::up), Quaternion::identity, true},
        {"limit 180 leaves any swing", 180, 180, Quaternion::AngleAxis(170, Vector3::right),
         Quaternion::AngleAxis(170, Vector3::right), false},
        {"twist 180 keeps a twist of 120", 45, 180,
         Quaternion::AngleAxis(30, Vector3::right) * Quaternion::AngleAxis(120, Vector3::forward),
         Quaternion::AngleAxis(30, Vector3::right) * Quaternion::AngleAxis(120, Vector3::forward), false},
        {"twist 0 removes the twist", 45, 0, Quaternion::AngleAxis(90, Vector3::forward), Quaternion::identity, true},
        {"twist 30 cuts a twist of 90", 45, 30, Quaternion::AngleAxis(90, Vector3::forward),
         Quaternion::AngleAxis(30, Vector3::forward), true},
        {"the rest pose itself", 45, 0, Quaternion::identity, Quaternion::identity, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* limit = AddLimit<RotationLimitAngle>();
        limit->limit = c.limit;
        limit->twistLimit = c.twistLimit;
        // Starts as false, so a case that expects a change passes only if Apply reports one.
        bool changed = false;
        EXPECT_TRUE(SameTurn(Limited(limit, c.input, &changed), c.expected));
        EXPECT_EQ(changed, c.changes);
        // Applying again finds nothing more to do.
        EXPECT_FALSE(limit->Apply());
    }
}

TEST_F(RotationLimitTest, HingeKeepsOnlyTheTurnAboutItsAxisWithinRange) {
    struct Case {
        const char* name;
        bool useLimits;
        float min, max;
        Quaternion input;
        Quaternion expected;
    };
    // The right factor acts first: a turn of 50 degrees about the hinge axis, then a swing of 30
    // that tips the axis away. A hinge drops the swing and is left with the 50.
    const Quaternion swingAndTurn = Quaternion::AngleAxis(30, Vector3::right) * Quaternion::AngleAxis(50, Vector3::forward);
    // With limits in use the turn is clamped to min .. max: from -45 to 90, a turn of 120 ends at
    // 90 and one of -80 at -45. Without them min and max are ignored, even when both are 0.
    const Case cases[] = {
        {"min = max = 0 always rests", true, 0, 0, swingAndTurn, Quaternion::identity},
        {"min = max = 0 rests from a pure turn", true, 0, 0, Quaternion::AngleAxis(60, Vector3::forward), Quaternion::identity},
        {"without limits only the turn survives", false, -45, 90, swingAndTurn, Quaternion::AngleAxis(50, Vector3::forward)},
        {"without limits any turn", false, 0, 0, Quaternion::AngleAxis(170, Vector3::forward),
         Quaternion::AngleAxis(170, Vector3::forward)},
        {"inside the range", true, -45, 90, Quaternion::AngleAxis(60, Vector3::forward), Quaternion::AngleAxis(60, Vector3::forward)},
        {"swing dropped inside the range", true, -45, 90, swingAndTurn, Quaternion::AngleAxis(50, Vector3::forward)},
        {"past max", true, -45, 90, Quaternion::AngleAxis(120, Vector3::forward), Quaternion::AngleAxis(90, Vector3::forward)},
        {"past min", true, -45, 90, Quaternion::AngleAxis(-80, Vector3::forward), Quaternion::AngleAxis(-45, Vector3::forward)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* hinge = AddLimit<RotationLimitHinge>();
        hinge->useLimits = c.useLimits;
        hinge->min = c.min;
        hinge->max = c.max;
        EXPECT_TRUE(SameTurn(Limited(hinge, c.input), c.expected));
        // The hinge remembers its limited rotation relative to the rest pose, without REST in it.
        EXPECT_TRUE(SameTurn(hinge->lastRotation, c.expected));
    }
}

// A rotation alone cannot tell 200 degrees from -160, so the hinge has to add up small changes
// from its last angle. Reading 200 as -160 would clamp the bone to min, -10, instead of letting it
// go on towards 300.
TEST_F(RotationLimitTest, HingeTracksATurnBeyondHalfARoundFrameByFrame) {
    auto* hinge = AddLimit<RotationLimitHinge>();
    hinge->min = -10;
    hinge->max = 300;
    // The bone is turned 20 degrees further each frame; the limit corrects it late in the frame.
    struct Step {
        float input;
        float expected;
    };
    std::vector<Step> steps;
    // Steps of 20 degrees are far below half a round, so the nearest way from the last angle is
    // the way the bone really turned.
    for (int k = 1; k <= 15; ++k) steps.push_back({20.0f * k, 20.0f * k}); // up to 300, past 180 on the way
    // From 300 the input 320 is 20 further and is cut back to max. The next input, 280, is then 20
    // back from the clamped 300, not 40 back from the raw 320.
    steps.push_back({320, 300});                                          // clamped at max
    steps.push_back({280, 280});                                          // and back
    for (const Step& s : steps) {
        SCOPED_TRACE(s.input);
        hinge->transform()->SetLocalRotation(REST * Quaternion::AngleAxis(s.input, Vector3::forward));
        Frames(1);
        // The angle is checked as well as the rotation, since 300 and -60 degrees are the same
        // rotation and would look alike below.
        EXPECT_NEAR(hinge->lastAngle, s.expected, 0.05f);
        EXPECT_TRUE(SameTurn(Quaternion::Inverse(REST) * hinge->transform()->localRotation(),
                             Quaternion::AngleAxis(s.expected, Vector3::forward)));
    }
}

// The outline is a square pyramid whose faces are planes through the bone. The side face passes
// midway between its two corners at (0.707, 0, 0.5), which is atan(0.707 / 0.5) = 54.74 degrees
// from the axis; the upper face does so at (0, 0.5, 0.5), which is 45.
TEST_F(RotationLimitTest, PolygonalDefaultHoldsASquareOf45Degrees) {
    struct Case {
        Vector3 about;
        float degrees;
        float expected;
    };
    // About x the faces are 45 degrees out.
    const Case cases[] = {
        {Vector3::right, 30, 30}, {Vector3::right, 40, 40}, {Vector3::right, 50, 45}, {Vector3::right, 80, 45},
        {Vector3::left, 40, 40},  {Vector3::left, 80, 45},  {Vector3::down, 30, 30},
        // About y the faces lie farther out: through (sin 45, +-sin 45 cos 45, cos 45 cos 45), 54.74 degrees.
        {Vector3::up, 50, 50},    {Vector3::up, 70, 54.7356f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " about " + mathtest::Show(c.about));
        auto* polygon = AddLimit<RotationLimitPolygonal>();
        bool changed = false;
        Quaternion limited = Limited(polygon, Quaternion::AngleAxis(c.degrees, c.about), &changed);
        EXPECT_TRUE(SameTurn(limited, Quaternion::AngleAxis(c.expected, c.about)));
        // Both numbers are literals from the table, so the exact comparison is sound: they differ
        // just in the cases that are cut.
        EXPECT_EQ(changed, c.expected != c.degrees);
        // No points were set, so the limit supplied its own four, with one cone for each edge
        // between neighbours.
        EXPECT_EQ(polygon->points.size(), 4u);
        EXPECT_EQ(polygon->reachCones.size(), 4u);
    }
}

TEST_F(RotationLimitTest, PolygonalPointsAndSmoothing) {
    auto* polygon = AddLimit<RotationLimitPolygonal>();
    polygon->ResetToDefault();
    // A copy, so that the points can be compared after the calls below have worked on the
    // component.
    const std::vector<RotationLimitPolygonal::LimitPoint> before = polygon->points;
    // Fewer than three points change nothing.
    polygon->SetLimitPoints({{Vector3::up, 1}, {Vector3::right, 1}});
    // Two points enclose no area, so the call must leave the four old ones. This stops the test on
    // failure because the next line reads an element.
    ASSERT_EQ(polygon->points.size(), 4u);
    EXPECT_TRUE(NearPoint(polygon->points[0].point, before[0].point));

    // One smoothing pass doubles the outline, keeps the old points and puts the new ones on the unit sphere
    // outside the straight edges.
    polygon->smoothIterations = 1;
    // Changing the field does nothing by itself; the build derives the outline P and the cones
    // from the points again.
    polygon->BuildReachCones();
    ASSERT_EQ(polygon->P.size(), 8u);
    ASSERT_EQ(polygon->reachCones.size(), 8u);
    for (std::size_t i = 0; i < polygon->P.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(polygon->P[i].Magnitude(), 1.0f, 1e-4f);
        // Old and new points alternate, so an even entry i is the old point i / 2, brought to unit
        // length.
        if (i % 2 == 0) {
            EXPECT_TRUE(NearPoint(polygon->P[i], before[i / 2].point.Normalized()));
        }
        EXPECT_TRUE(polygon->reachCones[i].isValid());
    }
    // Smoothing is capped at three passes.
    polygon->smoothIterations = 7;
    // Each build starts from the four authored points, not from the last outline: 4 x 2 x 2 x 2 =
    // 32. Smoothing the eight points of the build before would give 64.
    polygon->BuildReachCones();
    // The cap is written back into the field, not just used for the build.
    EXPECT_EQ(polygon->smoothIterations, 3);
    EXPECT_EQ(polygon->P.size(), 32u);

    // A triangle of points 30 degrees off the axis holds a 50-degree swing inside its edge.
    auto* triangle = AddLimit<RotationLimitPolygonal>();
    std::vector<RotationLimitPolygonal::LimitPoint> three;
    for (float around : {0.0f, 120.0f, 240.0f})
        three.push_back({Quaternion::AngleAxis(around, Vector3::forward) * (SwingTowards(Vector3::up, 30) * Vector3::forward), 1});
    // Three points are the fewest that are accepted. Setting them also rebuilds the cones, so the
    // count can be checked without a frame in between.
    triangle->SetLimitPoints(three);
    ASSERT_EQ(triangle->reachCones.size(), 3u);
    // Towards a corner the swing is held at the corner's 30 degrees.
    Quaternion limited = Limited(triangle, SwingTowards(Vector3::up, 50));
    // Measures the lean of the axis alone, so a twist left by the correction would not count here.
    EXPECT_NEAR(Vector3::Angle(limited * Vector3::forward, Vector3::forward), 30.0f, 0.05f);
    // Towards the middle of an edge the boundary is nearer: less than 30 but more than 0.
    Quaternion middle = Limited(triangle, SwingTowards(Vector3::down, 50));
    // The corners lie at 0, 120 and 240 degrees around the axis, so -y points midway between the
    // last two. The plane through them crosses there at 0.5 x cos 60 = 0.25 out and 0.866 along,
    // about 16 degrees from the axis, well inside the bounds below.
    float edge = Vector3::Angle(middle * Vector3::forward, Vector3::forward);
    EXPECT_LT(edge, 29.0f);
    EXPECT_GT(edge, 10.0f);
}

// The strength is a static function of the point count, so no runtime or bone is needed. Eight and
// nine points give the same value.
TEST(RotationLimitPolygonalScalar, SmoothingStrengthByPointCount) {
    struct Case {
        int points;
        float scalar;
    };
    const Case cases[] = {{3, 0.1667f}, {4, 0.1036f}, {5, 0.085f}, {6, 0.0773f}, {7, 0.07f}, {8, 0.0625f}, {9, 0.0625f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(RotationLimitPolygonal::GetScalar(c.points), c.scalar) << c.points;
}

TEST_F(RotationLimitTest, SplineLimitFollowsItsCurveAroundTheAxis) {
    // Around the axis (0, 0, 1): 0 degrees towards +y (the secondary axis), 90 towards -x (the cross axis),
    // 180 towards -y, 270 towards +x.
    struct Case {
        const char* name;
        Vector3 towards;
        float allowed;
    };
    const Case cases[] = {
        {"towards +y", Vector3::up, 20}, {"towards -x", Vector3::left, 29}, {"towards -y", Vector3::down, 38},
        {"towards +x", Vector3::right, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* spline = AddLimit<RotationLimitSpline>();
        // The curve rises from 20 to 56 over the full circle, 0.1 degrees per degree around: 20 +
        // 90 x 0.1 = 29 towards -x, 38 towards -y and 47 towards +x. The input of 80 is beyond all
        // four, and the later one of 15 is within them.
        spline->spline = AnimationCurve::Linear(0, 20, 360, 56);
        Quaternion limited = Limited(spline, SwingTowards(c.towards, 80));
        EXPECT_TRUE(SameTurn(limited, SwingTowards(c.towards, c.allowed)));
        // A smaller swing is kept.
        bool changed = true;
        EXPECT_TRUE(SameTurn(Limited(spline, SwingTowards(c.towards, 15), &changed), SwingTowards(c.towards, 15)));
        EXPECT_FALSE(changed);
    }
    // Keys set later replace the curve; a curve below 0 allows no swing rather than a swing to the other side.
    auto* spline = AddLimit<RotationLimitSpline>();
    spline->SetSpline({Keyframe(0, -10), Keyframe(360, -10)});
    // The two new keys stand alone; none of the earlier curve's keys are kept.
    EXPECT_EQ(spline->spline.length(), 2);
    // With -10 everywhere, the 30-degree swing must end at the rest pose, not 10 degrees past it
    // on the other side.
    EXPECT_TRUE(SameTurn(Limited(spline, SwingTowards(Vector3::up, 30)), Quaternion::identity));
}

TEST_F(RotationLimitTest, ZeroAxisLogsOnceAwakeAndLeavesRotations) {
    test_support::LogCapture log;
    const Quaternion swung = Quaternion::AngleAxis(70, Vector3::right) * Quaternion::AngleAxis(40, Vector3::forward);
    // Applies a limit to a large swing and twist and expects no correction. The flag starts as
    // true, so Apply must really answer false.
    auto check = [&](auto* limit) {
        bool changed = true;
        EXPECT_TRUE(SameTurn(Limited(limit, swung, &changed), swung));
        EXPECT_FALSE(changed);
    };
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "angle" : "spline");
        // Errors are counted per kind, so those of the pass before are dropped.
        log.Clear();
        SceneObject* bone = Make("limited", Vector3::zero);
        // The bone must be inactive while the limit is added: an active one would wake the limit
        // before its axis could be set to zero.
        bone->SetActive(false);
        bone->transform()->SetLocalRotation(REST);
        RotationLimit* limit = kind == 0 ? static_cast<RotationLimit*>(bone->AddComponent<RotationLimitAngle>())
                                         : static_cast<RotationLimit*>(bone->AddComponent<RotationLimitSpline>());
        // A constant limit of 10 degrees would cut the 70-degree swing if the axis were usable, so
        // an unchanged rotation shows that the limit stands aside.
        if (kind == 1) static_cast<RotationLimitSpline*>(limit)->spline = AnimationCurve::Constant(0, 360, 10);
        limit->axis = Vector3::zero;
        EXPECT_FALSE(limit->initiated);
        bone->SetActive(true);
        EXPECT_TRUE(limit->initiated);
        // The whole list is compared, so a second message or a different one fails as well.
        EXPECT_EQ(log.Errors(), std::vector<std::string>{"Axis is Vector3.zero."});
        // A zero axis turns off the correction but not the taking of the rest pose.
        EXPECT_TRUE(SameTurn(limit->defaultLocalRotation, REST));
        check(limit);
    }
}

// Apply takes the current pose as the rest pose if none was taken yet. The bone then stands
// exactly at rest, so there is nothing to correct and the answer is false.
TEST_F(RotationLimitTest, ApplyBeforeWakingTakesTheRestPoseFirst) {
    SceneObject* bone = Make("asleep", Vector3::zero);
    bone->SetActive(false);
    bone->transform()->SetLocalRotation(REST);
    auto* limit = bone->AddComponent<RotationLimitAngle>();
    ASSERT_FALSE(limit->isAwake());
    EXPECT_FALSE(limit->Apply());
    EXPECT_TRUE(limit->initiated);
    EXPECT_TRUE(SameTurn(limit->defaultLocalRotation, REST));
    // The rest pose can be retaken.
    bone->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    // Overwrites the rest pose with the bone's rotation of this moment; later corrections are
    // measured from there.
    limit->SetDefaultLocalRotation();
    EXPECT_TRUE(SameTurn(limit->defaultLocalRotation, Quaternion::Euler(10, 0, 0)));
}

namespace {

// Throws its object's rotation out of range in LateUpdate, as inverse kinematics might.
class LateTwister : public Component {
public:
    Quaternion pose;
    void LateUpdate() override { transform()->SetLocalRotation(pose); }
};

} // namespace

TEST_F(RotationLimitTest, EnabledLimitsCorrectTheirBonesAfterEveryLateUpdate) {
    auto* limit = AddLimit<RotationLimitAngle>();
    limit->limit = 20;
    // The twister writes the rotation in LateUpdate on the same object, so the limit has to run
    // after it to have the last word.
    auto* twister = limit->gameObject()->AddComponent<LateTwister>();
    twister->pose = REST * Quaternion::AngleAxis(60, Vector3::right);
    // Within this frame the bone goes to 60 degrees and is then cut to the limit of 20.
    Frames(1);
    EXPECT_TRUE(SameTurn(Quaternion::Inverse(REST) * limit->transform()->localRotation(),
                         Quaternion::AngleAxis(20, Vector3::right)));

    // Switched off, the frame no longer corrects the bone; Apply still does.
    limit->Disable();
    EXPECT_FALSE(limit->enabled());
    // The twister writes its 60 degrees again and nothing corrects them, which leaves a swing for
    // the direct Apply below to cut.
    Frames(1);
    EXPECT_TRUE(SameTurn(Quaternion::Inverse(REST) * limit->transform()->localRotation(),
                         Quaternion::AngleAxis(60, Vector3::right)));
    EXPECT_TRUE(limit->Apply());
    EXPECT_TRUE(SameTurn(Quaternion::Inverse(REST) * limit->transform()->localRotation(),
                         Quaternion::AngleAxis(20, Vector3::right)));

    // Disable before waking still takes the rest pose.
    SceneObject* asleep = Make("asleep", Vector3::zero);
    asleep->SetActive(false);
    auto* other = asleep->AddComponent<RotationLimitHinge>();
    // Without this a limit disabled before its first wake would have no rest pose, and a later
    // Apply would measure from whatever pose the bone had by then.
    other->Disable();
    EXPECT_TRUE(other->initiated);
    EXPECT_FALSE(other->enabled());
}

TEST_F(RotationLimitTest, TemplatesCreateLimitsByNameWithTheirFields) {
    // The types must be registered before the lookup and before a component can be added by its
    // name.
    RegisterToolkitTypes();
    const ComponentType* type = ComponentRegistry::Find("RotationLimitPolygonal");
    ASSERT_TRUE(type && type->create);
    SceneObject* bone = Make("authored", Vector3::zero);
    // Kept inactive until the fields are read, so the limit wakes with the authored axis and
    // points, not with its defaults.
    bone->SetActive(false);
    auto* polygon = dynamic_cast<RotationLimitPolygonal*>(bone->AddComponent("RotationLimitPolygonal"));
    ASSERT_NE(polygon, nullptr);
    // The axis is given with length 2 on purpose: it must come out as a unit vector. Only the
    // second point names a tangent weight.
    auto json = serial::ParseText(R"({"axis": {"x": 0, "y": 2, "z": 0}, "twistLimit": 20,
        "points": [{"point": {"x": 1, "y": 1, "z": 0}}, {"point": {"x": 0, "y": 1, "z": 1}, "tangentWeight": 0.5},
                   {"point": {"x": -1, "y": 1, "z": -1}}]})");
    ASSERT_TRUE(json);
    serial::Reader reader(*json, nullptr);
    // The registered type fills the component's fields from the JSON keys of the same names, which
    // is how a template sets them.
    type->readFields(*polygon, reader);
    bone->SetActive(true);
    Frames(1); // starts: a unit axis and one cone per authored point
    EXPECT_TRUE(NearPoint(polygon->axis, Vector3::up));
    EXPECT_FLOAT_EQ(polygon->twistLimit, 20);
    // Three authored points must stay three and not be replaced by the default square of four.
    ASSERT_EQ(polygon->points.size(), 3u);
    EXPECT_FLOAT_EQ(polygon->points[1].tangentWeight, 0.5f);
    EXPECT_EQ(polygon->reachCones.size(), 3u);
    // The other toolkit components must be found by name too, or a template that uses them could
    // not create them.
    for (const char* name : {"RotationLimitAngle", "RotationLimitHinge", "RotationLimitSpline", "IKCCD", "IKAnim",
                             "IKLookAt", "SpringSkeleton"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}
