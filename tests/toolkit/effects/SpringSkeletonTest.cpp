/*
 * Steps a one-bone spring rig and compares two things that can part ways: the simulated point
 * mCurrReferencePos, which carries the motion from frame to frame, and the real tip, read through
 * TipAt. The bone's rotation is derived from the simulated point, wholly, partly or not at all,
 * depending on the ratios and on IsEnable. The bone sits at the origin, so a tip position doubles
 * as a direction and its distance from the origin is the rod's length. Rig wakes the skeleton in
 * its rest pose; forces and ratios are set after that, before the frames that use them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/ik/IkTestSupport.h"
#include "toolkit/effects/SpringSkeleton.h"

using namespace engine;
using namespace iktest;

namespace {

// A body with one spring bone at its origin whose tip sits one unit along the bone's local tipOffset.
class SpringTest : public JointFixture {
protected:
    SpringSkeleton* Rig(Vector3 tipOffset = Vector3::up, Quaternion rest = Quaternion::identity,
                        std::vector<SpringCollider> colliders = {}) {
        SceneObject* body = Make("body", Vector3::zero);
        // The body must be inactive before the component is added. Otherwise the skeleton would
        // wake at AddComponent, with its bone list still empty, and take no rest pose.
        body->SetActive(false);
        bone = Make("bone", Vector3::zero, body);
        bone->transform()->SetLocalRotation(rest);
        // The offset is local to the bone, so the rest rotation carries the tip with it: up under
        // a rest of -90 degrees about z puts the tip at (1, 0, 0).
        tip = Make("tip", tipOffset, bone);
        auto* skeleton = body->AddComponent<SpringSkeleton>();
        SpringBone spring;
        spring.transform = bone->transform();
        spring.FixTransform = tip->transform();
        // The list holds a copy of spring, so tests change the bone through mSpringBones[0]. The
        // bone and tip members are replaced by a later Rig call, and TipAt then follows the newest
        // rig.
        skeleton->mSpringBones.push_back(spring);
        skeleton->mSpringColliders = std::move(colliders);
        body->SetActive(true); // wakes: the rest pose is taken
        return skeleton;
    }
    SpringCollider Sphere(Vector3 centre, float radius) {
        SpringCollider c;
        c.Radius = radius;
        c.transform = Make("sphere", centre)->transform();
        return c;
    }
    Vector3 TipAt() const { return tip->transform()->position(); }

    SceneObject* bone = nullptr;
    SceneObject* tip = nullptr;
};

} // namespace

TEST_F(SpringTest, WakingTakesTheRestPose) {
    const Quaternion rest = Quaternion::Euler(0, 0, 30);
    SpringSkeleton* skeleton = Rig(Vector3(0, 2, 0), rest);
    const SpringBone& b = skeleton->SpringBones()[0];
    EXPECT_TRUE(SameTurn(b.mInitialLocalRotation, rest));
    // The offset (0, 2, 0) is split into a unit direction and a length of 2. The direction is kept
    // in the bone's own space, so the 30 degree rest does not show in it, whereas the two
    // reference points below are world positions.
    EXPECT_TRUE(NearPoint(b.mInitialLocalRecover, Vector3::up));
    EXPECT_NEAR(b.mInitialSpringLength, 2, UNITS);
    EXPECT_TRUE(NearPoint(b.mCurrReferencePos, TipAt()));
    EXPECT_TRUE(NearPoint(b.mPrevReferencePos, TipAt()));
    EXPECT_TRUE(b.IsEnable);
}

TEST_F(SpringTest, RatioZeroNeitherSimulatesNorTurns) {
    struct Case {
        const char* name;
        float boneRatio, skeletonRatio;
    };
    const Case cases[] = {{"bone ratio 0", 0, 1}, {"skeleton ratio 0", 1, 0}, {"bone ratio below 0", -1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpringSkeleton* skeleton = Rig(Vector3::right);
        skeleton->Gravity = Vector3(0, -0.05f, 0);
        skeleton->mSpringBones[0].DynamicRatio = c.boneRatio;
        skeleton->DynamicRatio = c.skeletonRatio;
        // This turn differs from both the rest pose and any pose the spring would give, so finding
        // it unchanged proves that nothing was written to the bone. It also moves the real tip
        // away from the simulated point, which must stay where waking put it.
        const Quaternion turnedByHand = Quaternion::Euler(10, 20, 0);
        bone->transform()->SetLocalRotation(turnedByHand);
        const Vector3 simulated = skeleton->mSpringBones[0].mCurrReferencePos;
        Frames(30);
        EXPECT_TRUE(SameTurn(bone->transform()->localRotation(), turnedByHand));
        EXPECT_TRUE(NearPoint(skeleton->mSpringBones[0].mCurrReferencePos, simulated));
        Object::Destroy(skeleton->gameObject());
        // Destroy takes effect with the frame, so this one clears the old rig away before the next
        // is built.
        Frames(1);
    }
}

TEST_F(SpringTest, WithoutForcesTheRestPoseHolds) {
    // A tilted rest makes local and world directions differ; mixing them up would turn the bone
    // even with no force acting. Checking at every frame catches a slow drift as well as a jump.
    const Quaternion rest = Quaternion::Euler(20, 0, 45);
    SpringSkeleton* skeleton = Rig(Vector3(0, 1.5f, 0), rest);
    skeleton->Gravity = Vector3::zero;
    skeleton->DragScale = 0;
    const Vector3 start = TipAt();
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        ASSERT_TRUE(SameTurn(bone->transform()->localRotation(), rest)) << frame;
        ASSERT_TRUE(NearPoint(TipAt(), start)) << frame;
    }
}

TEST_F(SpringTest, GravitySwingsTheTipOnItsRod) {
    SpringSkeleton* skeleton = Rig(Vector3::right);
    skeleton->Gravity = Vector3(0, -0.01f, 0);
    float lowest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        const SpringBone& b = skeleton->mSpringBones[0];
        ASSERT_NEAR(Vector3::Distance(b.mCurrReferencePos, Vector3::zero), 1, UNITS) << frame;
        // With the whole ratio the bone aims its tip right at the simulated point.
        ASSERT_TRUE(NearPoint(TipAt(), b.mCurrReferencePos)) << frame;
        lowest = Mathf::Min(lowest, TipAt().y);
    }
    // A tip that never moved would pass the checks in the loop, so this one proves that it swung.
    EXPECT_LT(lowest, -0.2f);
    // Half the ratio: the bone turns half way (by normalised interpolation) towards the simulated point.
    skeleton->DynamicRatio = 0.5f;
    Frames(1);
    const SpringBone& b = skeleton->mSpringBones[0];
    // The ratio scales the bone's turn and not the simulation: with the simulated point 30 degrees
    // below the rest direction, the tip shows 15. At one half, normalised interpolation gives the
    // exact middle rotation; at other ratios it would stray a little from the proportional angle.
    const float full = Vector3::Angle(Vector3::right, b.mCurrReferencePos);
    EXPECT_NEAR(Vector3::Angle(Vector3::right, TipAt()), full / 2, 0.5f);
}

TEST_F(SpringTest, ATipPushedIntoAColliderEndsOnItsSurfaceAtTheRestLength) {
    // The tip starts 0.3 inside a sphere of radius 0.45 (0.5 with the tip's own 0.05); stiffness keeps pressing
    // it back towards the rest direction, so it settles where the rod's circle meets the sphere: (-0.2, 0.98).
    SpringSkeleton* skeleton = Rig(Vector3::up, Quaternion::identity, {Sphere(Vector3(0.3f, 1, 0), 0.45f)});
    skeleton->Gravity = Vector3::zero;
    Frames(1);
    const SpringBone& b = skeleton->mSpringBones[0];
    EXPECT_NEAR(Vector3::Distance(b.mCurrReferencePos, Vector3::zero), 1, UNITS);
    // Pushing the tip from (0, 1) straight out to 0.5 from the centre gives (-0.2, 1), and scaling
    // that back to length 1 gives about (-0.196, 0.981). The bound leaves room for this.
    EXPECT_LT(b.mCurrReferencePos.x, -0.15f); // pushed out to the left, away from the centre
    Frames(600);
    EXPECT_NEAR(Vector3::Distance(b.mCurrReferencePos, Vector3::zero), 1, UNITS);
    // Restoring the rod's length after the push can bring the tip slightly back into the sphere,
    // about 0.497 from the centre in the example above, so this distance has its own tolerance.
    EXPECT_NEAR(Vector3::Distance(b.mCurrReferencePos, Vector3(0.3f, 1, 0)), 0.5f, 0.01f);
    EXPECT_TRUE(NearPoint(b.mCurrReferencePos, Vector3(-0.2f, 0.98f, 0), 0.01f));
    EXPECT_TRUE(NearPoint(TipAt(), b.mCurrReferencePos));

    // A collider whose object is gone is skipped.
    SpringSkeleton* other = Rig(Vector3::up, Quaternion::identity, {Sphere(Vector3(0, 1, 0), 1)});
    // The entry stays in mSpringColliders and only its object goes, so the skeleton meets a
    // transform that no longer exists. With gravity off, a skipped collider leaves nothing to move
    // the tip.
    Object::Destroy(other->mSpringColliders[0].transform->gameObject());
    other->Gravity = Vector3::zero;
    Frames(2);
    EXPECT_TRUE(NearPoint(other->mSpringBones[0].mCurrReferencePos, Vector3::up));
}

TEST_F(SpringTest, SetScaleMultipliesEveryRadiusAgainEachCall) {
    SpringSkeleton* skeleton = Rig(Vector3::up, Quaternion::identity, {Sphere(Vector3(3, 0, 0), 0.5f)});
    skeleton->SetScale(2);
    skeleton->SetScale(2);
    // The factors multiply up: 0.05 * 2 * 2 = 0.2 for the bone and 0.5 * 2 * 2 = 2 for the
    // collider. Calling SetScale again with the same value is therefore not harmless.
    EXPECT_FLOAT_EQ(skeleton->SpringBones()[0].Radius, 0.2f);
    EXPECT_FLOAT_EQ(skeleton->SpringColliders()[0].Radius, 2.0f);
}

TEST_F(SpringTest, DisabledBonesHoldTheRestRotationWhileTheSimulationRuns) {
    const Quaternion rest = Quaternion::Euler(0, 0, -90); // the tip points along +x
    SpringSkeleton* skeleton = Rig(Vector3::up, rest);
    skeleton->Gravity = Vector3(0, -0.02f, 0);
    // Something else turns the bone each frame (an animation, say); the spring puts it back to rest.
    bone->AddComponent<PoseDriver>()->pose = Quaternion::Euler(0, 0, 45);
    skeleton->SetEnable(false);
    EXPECT_FALSE(skeleton->mSpringBones[0].IsEnable);
    Frames(30);
    // The driver writes its pose every frame too, so this holds only if the spring writes after
    // it.
    EXPECT_TRUE(SameTurn(bone->transform()->localRotation(), rest));
    const Vector3 simulated = skeleton->mSpringBones[0].mCurrReferencePos;
    EXPECT_LT(simulated.y, -0.1f); // the simulated tip has fallen
    // Enabled again, the bone follows the simulated tip at once.
    Object::Destroy(bone->GetComponent<PoseDriver>());
    skeleton->SetEnable(true);
    Frames(1);
    EXPECT_TRUE(NearPoint(TipAt(), skeleton->mSpringBones[0].mCurrReferencePos));
    // A simulation restarted from rest would have had a single step to fall. Being this low shows
    // that the 30 disabled frames counted.
    EXPECT_LT(TipAt().y, -0.1f);
}

// Gravity acts per step and not per second. Twenty steps cover a third of a second in the first
// run and a full second in the second, yet the paths must match point by point, so the swing looks
// slower at a lower frame rate.
TEST_F(SpringTest, OneStepPerFrameWhateverItsDuration) {
    std::vector<Vector3> paths[2];
    const float durations[] = {1.0f / 60, 1.0f / 20};
    for (int run = 0; run < 2; ++run) {
        SpringSkeleton* skeleton = Rig(Vector3::right);
        skeleton->Gravity = Vector3(0, -0.01f, 0);
        for (int frame = 0; frame < 20; ++frame) {
            runtime.Step(durations[run]);
            paths[run].push_back(skeleton->mSpringBones[0].mCurrReferencePos);
        }
        Object::Destroy(skeleton->gameObject());
        Frames(1);
    }
    for (std::size_t i = 0; i < paths[0].size(); ++i) EXPECT_TRUE(NearPoint(paths[0][i], paths[1][i])) << i;
}

TEST_F(SpringTest, RandomGravityWandersAroundTheConstantPart) {
    SpringSkeleton* skeleton = Rig();
    skeleton->Gravity = Vector3(0, -1, 0);
    skeleton->RandomGravity = Vector3(2, 0, 0);
    skeleton->RandomGravitySpeed = 3;
    // Each starts at the opposite end of the allowed range, so the first sample replaces both.
    float least = 1;
    float most = -1;
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        const Vector3 g = skeleton->CurrentGravity();
        EXPECT_FLOAT_EQ(g.y, -1);
        // A RandomGravity of 2 is the full width of the wander, 1 to either side of the constant
        // part, here 0. Its y is 0, which keeps g.y at exactly -1.
        EXPECT_LE(Mathf::Abs(g.x), 1.0f);
        least = Mathf::Min(least, g.x);
        most = Mathf::Max(most, g.x);
    }
    EXPECT_GT(most - least, 0.2f); // it does wander
}
