#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/toolkit/ik/IkTestSupport.h"
#include "toolkit/ik/IKCCD.h"
#include "toolkit/ik/RotationLimitAngle.h"

using namespace engine;
using namespace iktest;

namespace {

class CcdTest : public JointFixture {
protected:
    // A chain along +y from the origin and a processor aiming its tip at target.
    IKCCD* Rig(int boneCount, Vector3 target) {
        bones = Chain(boneCount);
        auto* ik = Make("rig", Vector3::zero)->AddComponent<IKCCD>();
        for (SceneObject* b : bones) ik->Bones.push_back(Bone{b->transform()});
        ik->TargetType = IKProcessor::IKTailType::Position;
        ik->IKTailPos = target;
        return ik;
    }
    float LocalAngle(int bone) const { return TurnAngle(bones[static_cast<std::size_t>(bone)]->transform()->localRotation()); }

    std::vector<SceneObject*> bones;
};

} // namespace

TEST_F(CcdTest, EachPassClosesAFrameShareOfTheError) {
    // Two bones, the tip one unit up; the root turns share = bone weight x Weight x 1/60 of its error per pass.
    struct Case {
        const char* name;
        Vector3 target;
        float error; // degrees between the tip's and the target's direction
        float boneWeight, weight;
        int iterations, frames;
    };
    const Case cases[] = {
        {"90 degrees, one frame", {1, 0, 0}, 90, 1, 1, 1, 1},
        {"45 degrees, one frame", {0, 1, 1}, 45, 1, 1, 1, 1},
        {"bone weight halves the share", {1, 0, 0}, 90, 0.5f, 1, 1, 1},
        {"weight doubles it", {1, 0, 0}, 90, 1, 2, 1, 1},
        {"two passes a frame", {1, 0, 0}, 90, 1, 1, 2, 1},
        {"ten frames", {-1, 0, 0}, 90, 1, 1, 1, 10},
        {"no pass", {1, 0, 0}, 90, 1, 1, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IKCCD* ik = Rig(2, c.target);
        ik->Bones[0].Weight = c.boneWeight;
        ik->Weight = c.weight;
        ik->IterationNum = c.iterations;
        ik->Play();
        Frames(c.frames);
        const float share = c.boneWeight * c.weight * FRAME;
        const float expected = c.error * (1 - std::pow(1 - share, static_cast<float>(c.iterations * c.frames)));
        EXPECT_NEAR(LocalAngle(0), expected, DEGREES);
        EXPECT_NEAR(LocalAngle(1), 0, DEGREES);
        // The turn is the shortest one: the tip stays in the plane of the root, the tip and the target.
        Vector3 tip = bones[1]->transform()->position();
        EXPECT_NEAR(Vector3::Dot(tip, Vector3::Cross(Vector3::up, c.target).Normalized()), 0, UNITS);
        Object::Destroy(bones[0]);
        Object::Destroy(ik->gameObject());
        Frames(1);
    }
}

TEST_F(CcdTest, TurnsFromTheBoneBeforeTheTipBackToTheRoot) {
    IKCCD* ik = Rig(3, Vector3(2, 1, 0));
    ik->Play();
    Frames(1);
    // Bone 1 first: 90 degrees between (0, 1, 0) and (2, 0, 0) seen from (0, 1, 0).
    const Quaternion middle = Quaternion::AngleAxis(1.5f, Vector3::back);
    EXPECT_TRUE(SameTurn(bones[1]->transform()->localRotation(), middle));
    // Then the root, from where bone 1's turn left the tip.
    const Vector3 tipAfterMiddle = Vector3::up + middle * Vector3::up;
    EXPECT_NEAR(LocalAngle(0), Vector3::Angle(tipAfterMiddle, Vector3(2, 1, 0)) / 60, DEGREES);
    EXPECT_NEAR(LocalAngle(2), 0, DEGREES);
}

TEST_F(CcdTest, RunsAfterTheAnimationAndOnlyWhilePlaying) {
    IKCCD* ik = Rig(2, Vector3(1, 0, 0));
    auto* animation = bones[0]->AddComponent<PoseDriver>();
    animation->pose = Quaternion::AngleAxis(30, Vector3::forward); // the tip at 30 degrees to the left of up
    // Stopped once awake: the animation's pose shows.
    EXPECT_FALSE(ik->IsPlaying());
    Frames(3);
    EXPECT_TRUE(SameTurn(bones[0]->transform()->localRotation(), animation->pose));
    // Playing: each frame starts again from the animated pose and adds 1/60 of its 120-degree error.
    ik->Play();
    EXPECT_TRUE(ik->IsPlaying());
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        EXPECT_TRUE(SameTurn(bones[0]->transform()->localRotation(), Quaternion::AngleAxis(30 - 2, Vector3::forward)));
    }
    ik->Stop();
    EXPECT_FALSE(ik->IsPlaying());
    Frames(1);
    EXPECT_TRUE(SameTurn(bones[0]->transform()->localRotation(), animation->pose));
}

TEST_F(CcdTest, LimitedBonesStayInsideTheirLimitAfterEveryStep) {
    IKCCD* ik = Rig(3, Vector3(3, 0, 0));
    ik->Weight = 30; // half of the error per step
    auto* rootLimit = bones[0]->AddComponent<RotationLimitAngle>();
    rootLimit->axis = Vector3::up; // along the bone
    rootLimit->limit = 10;
    auto* middleLimit = bones[1]->AddComponent<RotationLimitAngle>();
    middleLimit->axis = Vector3::up;
    middleLimit->limit = 25;
    // Switched off, the limits are applied only by the solver.
    rootLimit->Disable();
    middleLimit->Disable();
    ik->Play();
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        ASSERT_LE(LocalAngle(0), 10 + DEGREES) << frame;
        ASSERT_LE(LocalAngle(1), 25 + DEGREES) << frame;
    }
    // The target is far out of reach, so both end against their limits.
    EXPECT_NEAR(LocalAngle(0), 10, DEGREES);
    EXPECT_NEAR(LocalAngle(1), 25, DEGREES);
}

TEST_F(CcdTest, ShortOrBrokenChainsDoNothing) {
    // One bone: the tip itself never turns.
    IKCCD* one = Rig(1, Vector3(1, 0, 0));
    one->Play();
    Frames(10);
    EXPECT_NEAR(LocalAngle(0), 0, DEGREES);
    // No bone at all, and a chain whose middle bone is gone.
    auto* none = Make("empty", Vector3::zero)->AddComponent<IKCCD>();
    none->Play();
    IKCCD* broken = Rig(3, Vector3(1, 0, 0));
    broken->Bones[1].Trans = nullptr;
    broken->Play();
    Frames(10);
    EXPECT_GT(LocalAngle(0), 1.0f); // the root still reaches with the tip it has
    IKCCD* noTip = Rig(2, Vector3(1, 0, 0));
    noTip->Bones[1].Trans = nullptr;
    noTip->Play();
    Frames(10);
    EXPECT_NEAR(LocalAngle(0), 0, DEGREES);
}

TEST_F(CcdTest, TargetsAndRestPoses) {
    IKCCD* ik = Rig(2, Vector3(5, 0, 0));
    SceneObject* target = Make("target", Vector3(0, 0, 4));
    // No target object: the position.
    EXPECT_TRUE(NearPoint(ik->GetTailPos(), Vector3(5, 0, 0)));
    ik->IKTailTarget = target->transform();
    EXPECT_TRUE(NearPoint(ik->GetTailPos(), Vector3(5, 0, 0))); // aiming at the position
    ik->TargetType = IKProcessor::IKTailType::Transform;
    EXPECT_TRUE(NearPoint(ik->GetTailPos(), Vector3(0, 0, 4)));
    Object::Destroy(target);
    Frames(1);
    EXPECT_TRUE(NearPoint(ik->GetTailPos(), Vector3(5, 0, 0))); // the object is gone

    auto* limit = bones[0]->AddComponent<RotationLimitAngle>();
    const Quaternion pose = Quaternion::Euler(0, 0, 20);
    bones[0]->transform()->SetLocalRotation(pose);
    ik->ResetBonesDefaultLocalRotation();
    EXPECT_TRUE(SameTurn(limit->defaultLocalRotation, pose));
}
