/*
 * Drives tweens from C++ on a simulated frame clock and checks positions, callbacks, kills, loops
 * and routines. A test creates a tween, steps the Runtime through Frames, then reads the transform
 * or the tween handle. Playback advances only inside those steps, while Goto, Complete, Rewind and
 * From change the target at once. Callbacks and routines record their order in the shared calls
 * list, and errors logged by the engine are read back through Errors(). Most moves use a linear
 * ease, so an expected value is the start plus the elapsed share of the distance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// rt is declared before box because members are initialised in that order and box is created by
// its initialiser. The handles that tests keep stay valid after a kill, which is how they can
// still ask IsActive().
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
    }

    // The default step of a quarter second is exact in binary floating point, so four steps add up
    // to exactly one second and a tween of that length ends on the fourth.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }
    float X() const { return box->transform()->localPosition().x; }

    Runtime rt;
    SceneObject* box = SceneObject::Create("box");
    // Errors and exceptions, as a failing tween callback is reported.
    std::vector<std::string> Errors() const { return log.Texts({LogType::Error, LogType::Exception}); }
    test_support::LogCapture log;
    // Shared by the tween callbacks and by WaitForTween, so one list shows their relative order.
    std::vector<std::string> calls;
};

TEST_F(TweenTest, MovesOnTheFrameClockAndIsKilledWhenDone) {
    // The setters answer the tween itself, so the handle can be kept at the end of a chain and
    // given more callbacks afterwards.
    auto t = Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear);
    t->OnStart([this] { calls.push_back("start"); })->OnComplete([this] { calls.push_back("complete"); })
        ->OnKill([this] { calls.push_back("kill"); });
    EXPECT_FLOAT_EQ(X(), 0.0f); // nothing happens before the frame loop reaches it
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    // Completion and kill both happen in the fourth frame, in this order.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f);
    Frames(2);
    // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, hence 7.5; a linear ease would stand at 5.
    EXPECT_FLOAT_EQ(X(), 7.5f);
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheReadingOfTheStartValue) {
    auto t = Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f);
    t->OnStart([this] { calls.push_back("start"); });
    Frames(1);
    EXPECT_TRUE(calls.empty());
    // Moved during the delay: the tween starts from here.
    box->transform()->SetLocalPosition(Vector3(2, 0, 0));
    Frames(2); // 0.25 s past the delay
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    // From 2 to 10 with a quarter played: 2 + 8 * 0.25 = 4. A start value read at creation would
    // have given 2.5.
    EXPECT_FLOAT_EQ(X(), 4.0f);
    // Three frames have passed, 0.75 s, but the delay of 0.5 does not count as elapsed.
    EXPECT_FLOAT_EQ(t->Elapsed(), 0.25f);
}

// at should be a multiple of the 0.25 s step, since the test cuts at / 0.25 to a whole number of
// frames. A loop count of -1 means endless.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float at;       // seconds played
    float expected; // x of a 0 -> 10 move lasting 1 s
};

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    // Incremental starts each loop where the last one ended, so 1.5 s stands at 10 + 5 = 15. Yoyo
    // runs odd loops backwards: 1.25 s is a quarter of the way back, 7.5. The endless case has
    // done ten loops at 10.5 s, so it is going forward again and stands at 5.
    const LoopCase cases[] = {
        {"restart, into the second loop", LoopType::Restart, 2, 1.25f, 2.5f},
        {"restart, at the end", LoopType::Restart, 2, 2.0f, 10.0f},
        {"yoyo, on the way back", LoopType::Yoyo, 2, 1.25f, 7.5f},
        {"yoyo, back at the start", LoopType::Yoyo, 2, 2.0f, 0.0f},
        {"yoyo, three loops end at the far side", LoopType::Yoyo, 3, 3.0f, 10.0f},
        {"incremental, half way through the second", LoopType::Incremental, 2, 1.5f, 15.0f},
        {"incremental, at the end", LoopType::Incremental, 2, 2.0f, 20.0f},
        {"endless yoyo goes on", LoopType::Yoyo, -1, 10.5f, 5.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tween takes its start value from the box, so a position left by the previous case
        // would shift the expected numbers.
        box->transform()->SetLocalPosition(Vector3::zero);
        int steps = 0;
        auto t = Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear)->SetLoops(c.loops, c.type);
        t->OnStepComplete([&steps] { ++steps; });
        Frames(static_cast<int>(c.at / 0.25f));
        EXPECT_NEAR(X(), c.expected, 1e-4f);
        // A loop lasts one second, so the loop count is also the finishing time in seconds. The
        // endless case has a negative count and goes to the other branch.
        if (c.loops > 0 && c.at >= static_cast<float>(c.loops)) {
            EXPECT_EQ(steps, c.loops);
            EXPECT_FALSE(t->IsActive());
        } else {
            EXPECT_TRUE(Tweens::IsTweening(box->transform()));
        }
        // Some cases stop in the middle or never finish; their tweens would go on moving the box
        // during the next case.
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, KillsByTargetAndById) {
    SceneObject* other = SceneObject::Create("other");
    auto a1 = Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear);
    auto a2 = Tweens::DoScale(box->transform(), 2.0f, 1.0f)->SetId("press");
    auto b = Tweens::DoLocalMoveX(other->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear)->SetId(7);
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(box->transform()));
    // Reaches both tweens of this transform, whatever their ids, and leaves the one on other
    // alone.
    EXPECT_EQ(Tweens::Kill(box->transform()), 2);
    EXPECT_FALSE(Tweens::IsTweening(box->transform()));
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 2.5f); // stopped where it was
    // The kill did not touch this one: two frames of a linear move, 10 * 0.5.
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 5.0f);

    EXPECT_EQ(Tweens::Kill("press"), 0); // already gone with its target
    EXPECT_EQ(Tweens::Kill(8), 0);
    // Without the second argument a kill leaves the target where it stands, as the box above
    // shows.
    EXPECT_EQ(Tweens::Kill(7, true), 1); // completing jumps to the end
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 10.0f);
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, TextAndNumberIdsAreDistinct) {
    Tweens::DoLocalMoveX(box->transform(), 1.0f, 1.0f)->SetId("1");
    EXPECT_FALSE(Tweens::IsTweening(1));
    EXPECT_TRUE(Tweens::IsTweening("1"));
    EXPECT_EQ(Tweens::Kill(1), 0);
    // The id was set from a literal and is found through a std::string, so text ids compare by
    // content.
    EXPECT_EQ(Tweens::Kill(std::string("1")), 1);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenQuietly) {
    bool killed = false;
    auto t = Tweens::DoLocalMove(box->transform(), Vector3(5, 5, 5), 1.0f)->OnKill([&] { killed = true; });
    auto inSequence = Tweens::DoScale(box->transform(), 3.0f, 2.0f);
    auto s = Tweens::NewSequence()->Append(inSequence);
    // One frame lets both the move and the sequence start before their target goes.
    Frames(1);
    Object::Destroy(box);
    // One second in all, half of the sequence's two, so the sequence has not simply run out when
    // it is checked.
    Frames(3);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(killed);
    EXPECT_TRUE(s->IsActive()); // the sequence itself has no target and plays on, skipping the item
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(TweenTest, PauseRestartRewindCompleteAndGoto) {
    // Auto-kill must be off, or Complete would kill the tween and leave nothing to rewind or
    // restart.
    auto t = Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear)->SetAutoKill(false);
    Frames(1);
    t->Pause();
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    EXPECT_FALSE(t->IsPlaying());
    t->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    // Takes effect at once, without a frame: 0.75 s of a linear one-second move is 7.5.
    t->Goto(0.75f);
    EXPECT_FLOAT_EQ(X(), 7.5f);
    EXPECT_FALSE(t->IsPlaying()); // Goto without andPlay pauses
    t->Complete();
    EXPECT_FLOAT_EQ(X(), 10.0f);
    EXPECT_TRUE(t->IsActive()); // auto-kill is off: kept for later use
    t->Rewind();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // Playback was paused by Goto; Restart goes back to the start and plays again, so one frame
    // brings it to 2.5.
    t->Restart();
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 2.5f);
}

TEST_F(TweenTest, IndependentUpdateIgnoresTheTimeScale) {
    SceneObject* other = SceneObject::Create("other");
    Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time.
    Tweens::DoLocalMoveX(other->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear)->SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Frames(2);
    // With a time scale of 0 the scaled tween gets no time at all, while the other gets its full 2
    // * 0.25 s.
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 5.0f);
}

TEST_F(TweenTest, RelativeAndFrom) {
    box->transform()->SetLocalPosition(Vector3(4, 0, 0));
    // Relative makes 2 a distance: 4 + 2 = 6. As an absolute target it would end at 2.
    Tweens::DoLocalMoveX(box->transform(), 2.0f, 1.0f)->SetRelative()->SetEase(Ease::Linear);
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 6.0f);
    // From jumps now and comes back to where the target was.
    Tweens::DoScale(box->transform(), 0.0f, 1.0f)->From()->SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 0.0f);
    // Half of the way back from 0 to the original scale of 1.
    Frames(2);
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 0.5f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOthersGoOn) {
    SceneObject* other = SceneObject::Create("other");
    // The exception has to be caught inside the frame; if it left Step, it would end the test and
    // could keep the second tween from being updated.
    Tweens::DoLocalMoveX(box->transform(), 1.0f, 0.25f)->OnComplete([] { throw std::runtime_error("boom"); });
    Tweens::DoLocalMoveX(other->transform(), 1.0f, 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 1.0f);
    // One report for one throw, and a guard for the index on the next line.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("boom"), std::string::npos);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsOnTheNextFrame) {
    Tweens::DoLocalMoveX(box->transform(), 1.0f, 0.25f)->SetEase(Ease::Linear)->OnComplete([this] {
        Tweens::DoLocalMoveX(box->transform(), 2.0f, 1.0f)->SetEase(Ease::Linear);
    });
    Frames(1);
    // The new tween exists by now but has not advanced; had it joined the current frame, x would
    // already be 1.25.
    EXPECT_FLOAT_EQ(X(), 1.0f);
    Frames(1);
    // It read its start from the finished move: 1 + (2 - 1) * 0.25.
    EXPECT_FLOAT_EQ(X(), 1.25f);
}

TEST_F(TweenTest, PressAndReleaseClickEndsAtScaleOneAfterTheReleaseTween) {
    // A press shrinks the button; the release grows it back after a delay and then runs the action.
    const char* id = "common_button_rotate";
    // Two steps make up the 0.1 s of each tween, and two more its delay.
    float step = 0.05f;
    Tweens::DoScale(box->transform(), 0.8f, 0.1f)->SetEase(Ease::InBack)->SetId(id);
    Frames(2, step);
    EXPECT_NEAR(box->transform()->localScale().x, 0.8f, 1e-5f);
    bool clicked = false;
    // Shares the id of the press tween, which has finished by now, so reusing the id does not mix
    // the two.
    Tweens::DoScale(box->transform(), 1.0f, 0.1f)->SetEase(Ease::OutBack)->SetDelay(0.1f)->SetId(id)
        ->OnComplete([&] { clicked = true; });
    // 0.15 s: the delay of 0.1 is over and half of the growth is played. OutBack swings past its
    // end before settling, so the upper bound lies a little above 1.
    Frames(3, step);
    EXPECT_FALSE(clicked);
    EXPECT_LT(box->transform()->localScale().x, 1.05f);
    EXPECT_GT(box->transform()->localScale().x, 0.8f);
    Frames(1, step);
    EXPECT_TRUE(clicked);
    EXPECT_NEAR(box->transform()->localScale().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, RotatesTheShortWayOrBeyondAFullTurn) {
    Tweens::DoLocalRotate(box->transform(), Vector3(0, 0, 90), 1.0f)->SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(box->transform()->localEulerAngles().z, 45.0f, 1e-3f);
    Frames(2);
    SceneObject* wheel = SceneObject::Create("wheel");
    // 540 degrees is one and a half turns, so halfway is 270. The end would read as 180, the same
    // as half a turn, which is why the test looks at the middle.
    Tweens::DoLocalRotate(wheel->transform(), Vector3(0, 0, 540), 1.0f, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, 270.0f, 1e-2f);
}

TEST_F(TweenTest, GenericToDrivesAnyValue) {
    float f = 0.0f;
    Color c = Color::black;
    // The lambdas refer to f and c by reference, and both tweens still have time left when the
    // test ends, so no frame may be stepped once these locals are gone.
    Tweens::To([&] { return f; }, [&](float v) { f = v; }, 4.0f, 1.0f)->SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](const Color& v) { c = v; }, Color::white, 1.0f)->SetEase(Ease::Linear);
    Frames(1);
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
}

// A coroutine keeps its by-value parameters in its own frame, so the tween handle stays valid
// across the co_await. The calls vector is only pointed to and must outlive the routine.
Routine WaitForTween(TweenPtr t, std::vector<std::string>* calls) {
    calls->push_back("waiting");
    co_await t->WaitForCompletion();
    calls->push_back("done");
}

// Adds nothing to Component; it gives the test a concrete type on which to start routines.
struct Host : Component {};

TEST_F(TweenTest, RoutineAwaitsCompletion) {
    auto* host = box->AddComponent<Host>();
    auto t = Tweens::DoLocalMoveX(box->transform(), 1.0f, 0.5f);
    host->StartRoutine(WaitForTween(t, &calls));
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"waiting"}));
    // The first of these frames reaches the 0.5 s end; the second leaves room for the routine to
    // resume.
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"waiting", "done"}));

    // A kill ends the wait too, so no routine hangs on a tween that will never finish.
    auto endless = Tweens::DoScale(box->transform(), 2.0f, 1.0f)->SetLoops(-1);
    host->StartRoutine(WaitForTween(endless, &calls));
    Frames(1);
    endless->Kill();
    Frames(1);
    // The second routine pushed "waiting" when it started, so a routine that hangs would leave
    // that as the last entry.
    EXPECT_EQ(calls.back(), "done");
}

} // namespace

// Each one-axis shortcut moves its own axis of its own vector and leaves every other value where it was, also
// halfway, while it writes the whole vector back each frame.
TEST_F(TweenTest, OneAxisShortcutsChangeOnlyTheirAxis) {
    using Shortcut = TweenPtr (*)(Transform*, float, float);
    // A plain function pointer: the lambdas capture nothing and convert to it, and DoScaleX and
    // DoScaleY match it directly.
    struct Case {
        const char* name;
        Shortcut start;
        Vector3 halfwayPosition, halfwayScale;
    };
    // The components all differ, so a value written to the wrong axis or the wrong vector shows
    // up.
    const Vector3 p0(1, 2, 3), s0(4, 5, 6);
    // Everything moves to 9, so halfway is the mean of start and 9: x (1 + 9) / 2 = 5, y 5.5, z 6,
    // and for the scale 6.5 and 7. The objects get no parent, so world and local moves share the
    // same numbers.
    const Case cases[] = {
        {"DoMoveX", [](Transform* t, float v, float d) { return Tweens::DoMoveX(t, v, d); }, {5, 2, 3}, s0},
        {"DoMoveY", [](Transform* t, float v, float d) { return Tweens::DoMoveY(t, v, d); }, {1, 5.5f, 3}, s0},
        {"DoMoveZ", [](Transform* t, float v, float d) { return Tweens::DoMoveZ(t, v, d); }, {1, 2, 6}, s0},
        {"DoLocalMoveX", [](Transform* t, float v, float d) { return Tweens::DoLocalMoveX(t, v, d); }, {5, 2, 3}, s0},
        {"DoLocalMoveY",
         [](Transform* t, float v, float d) { return Tweens::DoLocalMoveY(t, v, d); },
         {1, 5.5f, 3},
         s0},
        {"DoLocalMoveZ", [](Transform* t, float v, float d) { return Tweens::DoLocalMoveZ(t, v, d); }, {1, 2, 6}, s0},
        {"DoScaleX", &Tweens::DoScaleX, p0, {6.5f, 5, 6}},
        {"DoScaleY", &Tweens::DoScaleY, p0, {4, 7, 6}},
    };
    auto expectNear = [](const Vector3& got, const Vector3& want) {
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
        EXPECT_FLOAT_EQ(got.z, want.z);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so no earlier tween acts on it.
        Transform* t = SceneObject::Create(c.name)->transform();
        t->SetLocalPosition(p0);
        t->SetLocalScale(s0);
        c.start(t, 9.0f, 1.0f)->SetEase(Ease::Linear);
        Frames(2);
        expectNear(t->localPosition(), c.halfwayPosition);
        expectNear(t->localScale(), c.halfwayScale);
        Frames(2);
        // linear: the end lies as far past halfway as the start before it, so the moved axis ends at 9
        expectNear(t->localPosition(), c.halfwayPosition * 2.0f - p0);
        // For a component that did not move, twice the value minus the value is the value itself,
        // so this also checks that it stayed.
        expectNear(t->localScale(), c.halfwayScale * 2.0f - s0);
    }
}
