/*
 * Plays the animations of a small test skeleton and checks poses, track times and the order of
 * events. One test applies animations directly to a skeleton, and the others go through an
 * animation state that is advanced and applied in fixed frames. Player bundles skeleton, state and
 * an event log, so a test sets entries on tracks, runs some seconds and compares the result. Times
 * are chosen to fall clearly before or after an animation's end, since the clock moves in steps of
 * a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/support/LogCapture.h"

using namespace skeleton_test;

namespace {

constexpr float FRAME = 1.0f / 60;

// The members are initialised in the order they are declared, and skeleton and state both read
// t.data, so t has to stay first. The handlers capture this, so a Player must not be copied or
// moved while its state is in use.
struct Player {
    TestSkeleton t = MakeTestSkeleton();
    Skeleton skeleton{t.data};
    AnimationState state{t.data};
    std::vector<std::string> events;

    Player() {
        state.Complete.Add([this](std::shared_ptr<TrackEntry> e) { events.push_back("complete " + e->animation()->name()); });
        state.End.Add([this](std::shared_ptr<TrackEntry> e) { events.push_back("end " + e->animation()->name()); });
    }
    // Seconds of frames, as the frame loop runs them.
    void Run(float seconds) {
        // Rounding matters because a quotient such as 0.55 / FRAME may come out just under 33, and
        // a plain cast would then lose a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / FRAME)); i < n; ++i) {
            // Update moves the clock and Apply writes the pose for the new time, so the skeleton
            // shows the present frame after Run.
            state.Update(FRAME);
            state.Apply(skeleton);
        }
    }
    float ArmRotation() const { return skeleton.FindBone("arm")->rotation; }
    std::string Hat() const {
        // A slot may have nothing attached, so null is turned into a text that the tests can
        // compare.
        const auto& a = skeleton.FindSlot("hat")->attachment();
        return a ? a->name : "(none)";
    }
};

} // namespace

TEST(AnimationTest, DurationsAndKeysInterpolateOnTheSetupPose) {
    auto t = MakeTestSkeleton();
    EXPECT_FLOAT_EQ(t.data->FindAnimation("wave")->duration(), 1.0f);
    EXPECT_FLOAT_EQ(t.data->FindAnimation("walk")->duration(), 2.0f);
    Skeleton s(t.data);
    t.data->FindAnimation("wave")->Apply(s, 0.5f, false);
    EXPECT_NEAR(s.FindBone("arm")->rotation, 135, 1e-4); // setup 90 + 45
    // One second is half of the walk's two, so x is half of its last value, 10.
    t.data->FindAnimation("walk")->Apply(s, 1.0f, false);
    EXPECT_NEAR(s.FindBone("root")->x, 5, 1e-4);
    EXPECT_NEAR(s.FindBone("root")->scaleX, 1.5f, 1e-4);
    t.data->FindAnimation("walk")->Apply(s, 9.0f, false); // held at the last key
    EXPECT_NEAR(s.FindBone("root")->x, 10, 1e-4);
    t.data->FindAnimation("walk")->Apply(s, 3.0f, true); // wrapped to 1
    EXPECT_NEAR(s.FindBone("root")->x, 5, 1e-4);
}

TEST(AnimationStateTest, OncePlayedCompletesOnceAndHoldsItsLastPose) {
    Player p;
    auto entry = p.state.SetAnimation(0, "wave", false);
    ASSERT_NE(entry, nullptr);
    p.Run(0.5f);
    EXPECT_FALSE(entry->IsComplete());
    EXPECT_TRUE(p.events.empty());
    // 30 and 33 frames make 1.05 s, just past the end of the one second wave.
    p.Run(0.55f);
    EXPECT_TRUE(entry->IsComplete());
    // The extra two seconds show that a finished entry neither completes again nor leaves its
    // track.
    p.Run(2.0f);
    EXPECT_EQ(p.events, (std::vector<std::string>{"complete wave"}));
    EXPECT_NEAR(p.ArmRotation(), 180, 1e-3);
    EXPECT_EQ(p.state.GetCurrent(0), entry);
}

TEST(AnimationStateTest, LoopingCompletesEveryRunAndWrapsTheTime) {
    Player p;
    auto entry = p.state.SetAnimation(0, "wave", true);
    int completions = 0;
    entry->Complete.Add([&](std::shared_ptr<TrackEntry>) { ++completions; });
    // 3.25 s pass the end of a one second loop three times and leave 0.25 s, a quarter of the 90
    // degrees the wave adds to the setup pose.
    p.Run(3.25f);
    EXPECT_EQ(completions, 3);
    EXPECT_NEAR(entry->animationTime(), 0.25f, 1e-3);
    EXPECT_NEAR(p.ArmRotation(), 90 + 22.5f, 0.1f);
}

TEST(AnimationStateTest, AttachmentKeysShowAndHideSlots) {
    Player p;
    p.state.SetAnimation(0, "blink", false);
    // The runs add up, so the hat is looked at after 0.25, 0.75 and 1.25 s.
    p.Run(0.25f);
    EXPECT_EQ(p.Hat(), "hat");
    p.Run(0.5f);
    EXPECT_EQ(p.Hat(), "(none)");
    p.Run(0.5f);
    EXPECT_EQ(p.Hat(), "hat");
}

TEST(AnimationStateTest, AddedEntriesStartAfterTheOneBeforeAndEndIt) {
    Player p;
    auto wave = p.state.SetAnimation(0, "wave", false);
    // A delay of 0 asks for a start at the end of the entry before. The stored delay becomes the
    // wave's duration, 1.0, so after 1.5 s the walk is half a second in.
    auto walk = p.state.AddAnimation(0, "walk", false, 0);
    EXPECT_FLOAT_EQ(walk->delay, 1.0f);
    p.Run(1.5f);
    EXPECT_EQ(p.state.GetCurrent(0), walk);
    EXPECT_NEAR(walk->trackTime, 0.5f, 1e-3);
    EXPECT_EQ(p.events, (std::vector<std::string>{"complete wave", "end wave"}));
    // On an empty track an added entry waits for its delay.
    auto later = p.state.AddAnimation(3, "blink", true, 0.5f);
    // The entry is current at once, but its time starts below zero: 0.25 s of a 0.5 s delay are
    // not enough to bring it to the start.
    EXPECT_EQ(p.state.GetCurrent(3), later);
    p.Run(0.25f);
    EXPECT_LT(later->trackTime, 0);
}

TEST(AnimationStateTest, AddedAfterALoopStartsAtTheEndOfThePresentRun) {
    Player p;
    auto wave = p.state.SetAnimation(0, "wave", true);
    p.Run(1.5f);
    auto walk = p.state.AddAnimation(0, "walk", false, 0);
    // The delay counts on the loop's own track time. At 1.5 s the present run ends at 2.0, so the
    // wave still plays at 1.9 s and the walk has taken over at 2.1 s.
    EXPECT_FLOAT_EQ(walk->delay, 2.0f);
    p.Run(0.4f);
    EXPECT_EQ(p.state.GetCurrent(0), wave);
    p.Run(0.2f);
    EXPECT_EQ(p.state.GetCurrent(0), walk);
}

TEST(AnimationStateTest, EmptyAnimationPutsTheKeyedBonesBackAndCompletes) {
    Player p;
    p.state.SetAnimation(0, "wave", false);
    p.Run(0.5f);
    EXPECT_NEAR(p.ArmRotation(), 135, 1);
    auto empty = p.state.SetEmptyAnimation(0, 0.2f);
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->animationDuration(), 0);
    p.Run(FRAME);
    // One frame is enough to bring the arm back to its setup rotation of 90, although 0.2 was
    // passed with the empty animation.
    EXPECT_NEAR(p.ArmRotation(), 90, 1e-4);
    EXPECT_TRUE(empty->IsComplete());
    // The wave was cut off at half its length, so it ends without a complete event, and its end
    // comes before the empty entry completes.
    EXPECT_EQ(p.events, (std::vector<std::string>{"end wave", "complete <empty>"}));
}

TEST(AnimationStateTest, ClearEndsTheEntryAndTimeScaleSpeedsTheClock) {
    Player p;
    auto entry = p.state.SetAnimation(1, "walk", true);
    // Both scales multiply the frame time: 1.0 s * 2 * 0.5 leaves the entry at 1.0 s.
    p.state.timeScale = 2;
    entry->timeScale = 0.5f;
    p.Run(1.0f);
    EXPECT_NEAR(entry->trackTime, 1.0f, 1e-3);
    p.state.ClearTrack(1);
    EXPECT_EQ(p.state.GetCurrent(1), nullptr);
    // Clearing a track that is already empty, or one that was never used, raises no second end
    // event.
    p.state.ClearTrack(1);
    p.state.ClearTrack(9);
    EXPECT_EQ(p.events, (std::vector<std::string>{"end walk"}));
    p.state.SetAnimation(0, "wave", true);
    p.state.SetAnimation(2, "blink", true);
    p.state.ClearTracks();
    EXPECT_EQ(p.state.trackCount(), 0);
    // The two entries ended by ClearTracks join the walk's end event.
    EXPECT_EQ(p.events.size(), 3u);
}

TEST(AnimationStateTest, HandlersMaySetTheNextAnimationWhileTheStateUpdates) {
    Player p;
    auto wave = p.state.SetAnimation(0, "wave", false);
    // The handler runs inside Update and replaces the very entry that is being reported. The state
    // must not go on to put the wave back or lose the new entry.
    wave->Complete.Add([&](std::shared_ptr<TrackEntry>) { p.state.SetAnimation(0, "blink", true); });
    p.Run(1.1f);
    ASSERT_NE(p.state.GetCurrent(0), nullptr);
    EXPECT_EQ(p.state.GetCurrent(0)->animation()->name(), "blink");
}

TEST(AnimationStateTest, MissingNamesAndBadTracksAnswerNoneWithAWarning) {
    Player p;
    test_support::LogCapture log;
    // This entry has to outlive the failed calls below: a missing name or a negative track must
    // leave the playing track alone.
    auto playing = p.state.SetAnimation(0, "wave", true);
    EXPECT_EQ(p.state.SetAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(p.state.AddAnimation(0, "fly", true, 0), nullptr);
    EXPECT_EQ(p.state.SetAnimation(-1, "wave", true), nullptr);
    EXPECT_EQ(p.state.GetCurrent(0), playing);
    EXPECT_EQ(p.state.GetCurrent(-4), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Animation not found: fly"));
    // A state without skeleton data finds no animation, and updating it has to be possible all the
    // same.
    AnimationState none(nullptr);
    EXPECT_EQ(none.SetAnimation(0, "wave", true), nullptr);
    none.Update(FRAME);
}
