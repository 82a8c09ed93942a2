#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/ik/IkTestSupport.h"
#include "toolkit/ik/IKAnim.h"

using namespace engine;
using namespace iktest;

namespace {

// Two bones animated to the rest pose every frame; the processor aims the tip at (1, 0, 0), 90 degrees away,
// with a strength that solves the whole way in one step, so the solved pose is a turn of 90 degrees about -z.
class IkAnimTest : public JointFixture {
protected:
    IkAnimTest() {
        bones = Chain(2);
        animation = bones[0]->AddComponent<PoseDriver>();
        ik = Make("rig", Vector3::zero)->AddComponent<IKAnim>();
        for (SceneObject* b : bones) ik->Bones.push_back(Bone{b->transform()});
        ik->TargetType = IKProcessor::IKTailType::Position;
        ik->IKTailPos = Vector3(1, 0, 0);
        ik->Weight = 60;
    }
    float RootTurn() const { return TurnAngle(bones[0]->transform()->rotation()); }

    std::vector<SceneObject*> bones;
    PoseDriver* animation = nullptr;
    IKAnim* ik = nullptr;
    const Quaternion solved = Quaternion::AngleAxis(90, Vector3::back);
};

} // namespace

TEST_F(IkAnimTest, BlendsInOverThePlayBufferAndOutOverTheStopBuffer) {
    ik->Play(0.3f, 0);
    // Frame k shows the share (k - 1) / 18 of the way from the animated to the solved pose.
    struct Step {
        int frames;
        float turn;
    };
    const Step blendIn[] = {{1, 0}, {9, 45}, {9, 90}, {6, 90}};
    for (const Step& s : blendIn) {
        Frames(s.frames);
        EXPECT_NEAR(RootTurn(), s.turn, 0.1f);
    }
    EXPECT_TRUE(SameTurn(bones[0]->transform()->rotation(), solved, 0.1f));
    EXPECT_TRUE(SameTurn(ik->Bones[0].LastRotation, solved, 0.1f));

    ik->Stop(0.3f);
    const Step blendOut[] = {{1, 90}, {9, 45}, {9, 0}, {6, 0}};
    for (const Step& s : blendOut) {
        Frames(s.frames);
        EXPECT_NEAR(RootTurn(), s.turn, 0.1f);
    }
    // After the buffer the animation shows unchanged.
    animation->pose = Quaternion::AngleAxis(20, Vector3::right);
    Frames(1);
    EXPECT_TRUE(SameTurn(bones[0]->transform()->localRotation(), animation->pose));
}

TEST_F(IkAnimTest, PlayAndStopDefaultsAndTheDelayedStart) {
    EXPECT_FALSE(ik->IsPlaying());
    ik->Play();
    EXPECT_TRUE(ik->IsPlaying());
    EXPECT_FLOAT_EQ(ik->mPlayIKTime, 0.3f);
    EXPECT_TRUE(ik->IsInvoking("OnStartPlay"));
    Frames(29);
    EXPECT_TRUE(ik->IsInvoking("OnStartPlay"));
    Frames(2);
    EXPECT_FALSE(ik->IsInvoking("OnStartPlay"));
    // The delayed start took the bones' poses of that frame as the solver's starting point.
    EXPECT_TRUE(SameTurn(ik->Bones[0].LastRotation, solved, 0.1f));

    ik->Stop();
    EXPECT_FALSE(ik->IsPlaying());
    EXPECT_FLOAT_EQ(ik->mStopIKTime, 0.3f);
    EXPECT_FLOAT_EQ(ik->mStopElapse, 0.0f);
}

TEST_F(IkAnimTest, PlayWhilePlayingAndStopWhileStoppedChangeNothingElse) {
    ik->Play(0.3f, 0.5f);
    Frames(5);
    const float elapse = ik->mPlayElapse;
    ik->Play(2.0f, 3.0f);
    EXPECT_FLOAT_EQ(ik->mPlayElapse, elapse);
    EXPECT_FLOAT_EQ(ik->mPlayIKTime, 0.3f);
    // The first delayed start stands: it comes 0.5 seconds after the first Play, not 3 after the second.
    Frames(26);
    EXPECT_FALSE(ik->IsInvoking("OnStartPlay"));

    ik->Stop(0.3f);
    Frames(3);
    const float stopElapse = ik->mStopElapse;
    ik->Invoke("OnStartPlay", 1.0f);
    ik->Stop(1.0f);
    EXPECT_FALSE(ik->IsInvoking("OnStartPlay"));
    EXPECT_FLOAT_EQ(ik->mStopIKTime, 0.3f);
    EXPECT_FLOAT_EQ(ik->mStopElapse, stopElapse);
    EXPECT_FALSE(ik->IsPlaying());

    // Play then Stop before the delay: the pending start is cancelled.
    Frames(30);
    ik->Play(0.3f, 0.5f);
    ik->Stop();
    EXPECT_FALSE(ik->IsInvoking("OnStartPlay"));
}

TEST_F(IkAnimTest, WithoutBonesNothingHappens) {
    auto* empty = Make("empty", Vector3::zero)->AddComponent<IKAnim>();
    empty->Play(0.3f, 0);
    Frames(30);
    empty->Stop();
    Frames(30);
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_NEAR(RootTurn(), 0, DEGREES);
}
