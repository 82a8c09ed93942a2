#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/toolkit/ik/IkTestSupport.h"
#include "toolkit/ik/IKLookAt.h"

using namespace engine;
using namespace iktest;

namespace {

// A point 100 units away, the given degrees to the right of +z.
Vector3 Ahead(float degrees) {
    return Vector3(std::sin(degrees * Mathf::Deg2Rad), 0, std::cos(degrees * Mathf::Deg2Rad)) * 100;
}

// A head at the origin looking along +z (its marker one unit ahead), animated to that pose every frame.
class LookAtTest : public JointFixture {
protected:
    // A bone with its marker one unit along +z, at position.
    void AddPair(Vector3 position) {
        SceneObject* bone = Make("bone" + std::to_string(objects.size()), position);
        bone->AddComponent<PoseDriver>();
        objects.push_back(bone);
        objects.push_back(Make("marker", Vector3::forward, bone));
    }
    IKLookAt* Rig(int boneCount) {
        for (int i = 0; i < boneCount; i += 2) AddPair(Vector3(static_cast<float>(i), 0, 0));
        objects.resize(static_cast<std::size_t>(boneCount));
        auto* ik = Make("rig", Vector3::zero)->AddComponent<IKLookAt>();
        for (SceneObject* o : objects) ik->Bones.push_back(Bone{o->transform()});
        ik->TargetType = IKProcessor::IKTailType::Position;
        return ik;
    }
    float Turn(int bone) const { return TurnAngle(objects[static_cast<std::size_t>(bone)]->transform()->rotation()); }

    std::vector<SceneObject*> objects;
};

} // namespace

TEST_F(LookAtTest, LookAtImmediateSnapsWithinTheLimitAndPastTheTolerance) {
    struct Case {
        const char* name;
        float targetDegrees, tolerance, limit;
        float expected;
    };
    const Case cases[] = {
        {"inside the limit", 30, 0, 45, 30}, {"cut at the limit", 90, 0, 45, 45},
        {"tolerance taken off", 30, 10, 45, 20}, {"inside the tolerance", 10, 15, 45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objects.clear();
        IKLookAt* ik = Rig(2);
        ik->SetPositionTarget(Ahead(c.targetDegrees));
        ik->Tolerance = c.tolerance;
        ik->AngleLimit = c.limit;
        // Before the first frame: the frame's duration is still 0.
        ik->LookAtImmediate();
        EXPECT_NEAR(Turn(0), c.expected, DEGREES);
        EXPECT_NEAR(objects[0]->transform()->forward().x, std::sin(c.expected * Mathf::Deg2Rad), 1e-3f);
        EXPECT_TRUE(SameTurn(ik->Bones[0].LastRotation, objects[0]->transform()->rotation()));
        Object::Destroy(objects[0]);
        Object::Destroy(ik->gameObject());
        Frames(1);
    }
}

TEST_F(LookAtTest, TheHeadEasesTowardsTheTargetAsTheStrengthFadesIn) {
    IKLookAt* ik = Rig(2);
    ik->Tolerance = 20;
    ik->SetPositionTarget(Ahead(15));
    ik->Play();
    // Within the tolerance the head keeps its animated pose, frame after frame.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        ASSERT_NEAR(Turn(0), 0, DEGREES) << frame;
    }
    // Beyond it the head settles 20 degrees short of the target.
    ik->SetPositionTarget(Ahead(40));
    Frames(120);
    EXPECT_NEAR(Turn(0), 20, DEGREES);
}

TEST_F(LookAtTest, StrengthFadesAtTheTransitionSpeed) {
    IKLookAt* ik = Rig(2);
    ik->SetPositionTarget(Ahead(30));
    struct Step {
        bool play;
        int frames;
        float weight;
    };
    // 5 per second: a twelfth per frame.
    const Step steps[] = {{true, 6, 0.5f}, {true, 6, 1}, {true, 12, 1}, {false, 3, 0.75f}, {false, 9, 0}, {false, 60, 0}};
    for (const Step& s : steps) {
        s.play ? ik->Play() : ik->Stop();
        Frames(s.frames);
        EXPECT_NEAR(ik->mLookAtIKWeight, s.weight, 1e-4f);
    }
    EXPECT_NEAR(Turn(0), 0, DEGREES); // faded out: eased back to the animated pose
}

TEST_F(LookAtTest, StopFreezesTheTargetObjectsPosition) {
    IKLookAt* ik = Rig(2);
    SceneObject* target = Make("target", Ahead(30));
    ik->TargetType = IKProcessor::IKTailType::Transform;
    ik->SetTransformTarget(target->transform());
    ik->Play();
    Frames(60);
    EXPECT_NEAR(Turn(0), 30, 0.1f);
    ik->Stop();
    EXPECT_FALSE(ik->IKTailTarget);
    EXPECT_TRUE(NearPoint(ik->IKTailPos, Ahead(30)));
    target->transform()->SetPosition(Ahead(-60));
    EXPECT_TRUE(NearPoint(ik->GetTailPos(), Ahead(30)));
    // Fading out, the head still looks at the spot where the target was.
    Frames(3);
    const Vector3 sight = objects[0]->transform()->forward();
    EXPECT_GT(sight.x, 0.2f);
}

TEST_F(LookAtTest, EyesAndShortChainsDriveOnlyThePairsThereAre) {
    // Head only although the eyes are switched on: two bones.
    IKLookAt* headOnly = Rig(2);
    headOnly->EyesIKUpdate = true;
    headOnly->SetPositionTarget(Ahead(30));
    headOnly->LookAtImmediate();
    EXPECT_NEAR(Turn(0), 30, DEGREES);

    // One bone: no pair at all.
    objects.clear();
    IKLookAt* lone = Rig(1);
    lone->SetPositionTarget(Ahead(30));
    lone->Play();
    Frames(5);
    lone->LookAtImmediate();
    EXPECT_NEAR(Turn(0), 0, DEGREES);

    // Head and one eye of the two (five bones): the second eye's bone is left alone.
    objects.clear();
    IKLookAt* oneEye = Rig(5);
    oneEye->EyesIKUpdate = true;
    oneEye->SetPositionTarget(Ahead(30) + Vector3(2, 0, 0));
    oneEye->LookAtImmediate();
    EXPECT_NEAR(Turn(2), 15, 0.1f); // 30 less the eyes' tolerance of 15
    EXPECT_NEAR(Turn(4), 0, DEGREES);

    // Six bones: both eyes.
    objects.clear();
    IKLookAt* twoEyes = Rig(6);
    twoEyes->EyesIKUpdate = true;
    twoEyes->HeadIKUpdate = false;
    // 45 degrees right of the first eye at (2, 0, 0) and left of the second at (4, 0, 0); each turns 45 less
    // the tolerance of 15.
    twoEyes->SetPositionTarget(Vector3(3, 0, 1));
    twoEyes->LookAtImmediate();
    EXPECT_NEAR(Turn(0), 0, DEGREES); // the head not driven
    EXPECT_NEAR(Turn(2), 30, 0.1f);
    EXPECT_NEAR(Turn(4), 30, 0.1f);
    EXPECT_GT(objects[2]->transform()->forward().x, 0.0f);
    EXPECT_LT(objects[4]->transform()->forward().x, 0.0f);
}
