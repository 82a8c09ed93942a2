/*
 * Checks how sequences place tweens, pauses and callbacks on one timeline, and how shake and punch
 * tweens swing around a start value and return to it. Tests build the tweens, step the Runtime by
 * fixed amounts and read the local transform at chosen moments. The sequence tests use linear
 * moves wherever they compare positions, so expected values are plain fractions of the distance.
 * The shake tests step through the whole duration, because the return to the start shows only at
 * the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Steps default to 0.25 s, which floats hold exactly, so the comparisons can be strict. calls
// records the names of callbacks in the order they ran.
class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEcho(false); }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }
    static float X(SceneObject* o) { return o->transform()->localPosition().x; }

    // Declared before a and b so that the runtime exists when they are created.
    Runtime rt;
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    std::vector<std::string> calls;
};

TEST_F(SequenceTest, PlacesItemsOnOneTimeline) {
    // 0..1 a moves; 1..2 b moves while b grows for its first half second; 2..2.5 nothing; then the callback.
    auto s = Tweens::NewSequence()
                 ->Append(Tweens::DoLocalMoveX(a->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear))
                 ->Append(Tweens::DoLocalMoveX(b->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear))
                 ->Join(Tweens::DoScale(b->transform(), 2.0f, 0.5f)->SetEase(Ease::Linear))
                 ->AppendInterval(0.5f)
                 ->AppendCallback([this] { calls.push_back("callback"); });
    s->OnComplete([this] { calls.push_back("complete"); });
    // 1 + 1 + 0.5: the joined scale runs beside b's move and the callback takes no time.
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1); // the items belong to the sequence

    Frames(2);
    EXPECT_FLOAT_EQ(X(a), 5.0f);
    EXPECT_FLOAT_EQ(X(b), 0.0f);
    // b is 0.25 s into its move, so x is 2.5. Its scale is halfway from 1 to 2 because that tween
    // lasts half as long.
    Frames(3); // 1.25 s
    EXPECT_FLOAT_EQ(X(a), 10.0f);
    EXPECT_FLOAT_EQ(X(b), 2.5f);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1.5f);
    Frames(3); // 2.0 s
    EXPECT_FLOAT_EQ(X(b), 10.0f);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 2.0f);
    EXPECT_TRUE(calls.empty());
    Frames(2);
    // The callback at the very end of the timeline still runs, and it runs before the completion
    // handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, InsertAndPrependShiftTheTimeline) {
    auto s = Tweens::NewSequence()
                 ->Append(Tweens::DoLocalMoveX(a->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear))
                 ->Insert(0.5f, Tweens::DoLocalMoveX(b->transform(), 10.0f, 0.5f)->SetEase(Ease::Linear))
                 ->PrependInterval(1.0f)
                 ->PrependCallback([this] { calls.push_back("first"); });
    // The inserted move ends together with the first at 1 s, so it adds nothing; the prepended
    // second makes it 2.
    EXPECT_FLOAT_EQ(s->Duration(), 2.0f);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // At 1.75 s a has run 0.75 of its second, giving 7.5. b now starts at 1.5 instead of 0.5 and
    // is halfway through its half second.
    Frames(3); // 1.0 s: everything was pushed back by the interval
    EXPECT_FLOAT_EQ(X(a), 0.0f);
    Frames(3); // 1.75 s
    EXPECT_FLOAT_EQ(X(a), 7.5f);
    EXPECT_FLOAT_EQ(X(b), 5.0f);
}

TEST_F(SequenceTest, RestartingLoopsPutItemsBackAndRepeatCallbacks) {
    int callbacks = 0;
    auto s = Tweens::NewSequence()
                 ->AppendCallback([&] { ++callbacks; })
                 ->Append(Tweens::DoLocalMoveX(a->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear))
                 ->Append(Tweens::DoLocalMoveX(b->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear));
    s->SetLoops(2);
    // b stood at 10 when the first loop ended, so reading 0 shows that the restart put it back.
    // The callback at time 0 has run once per loop.
    Frames(9); // 2.25 s: a quarter into the second loop
    EXPECT_FLOAT_EQ(X(a), 2.5f);
    EXPECT_FLOAT_EQ(X(b), 0.0f);
    EXPECT_EQ(callbacks, 2);
    Frames(7);
    EXPECT_FLOAT_EQ(X(b), 10.0f);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, YoyoPlaysItemsBackwards) {
    auto s = Tweens::NewSequence()->Append(Tweens::DoLocalMoveX(a->transform(), 10.0f, 1.0f)->SetEase(Ease::Linear));
    s->SetLoops(2, LoopType::Yoyo);
    // At 1.25 s the second loop has gone a quarter of the way back, 10 - 2.5 = 7.5; at 2 s it is
    // at the start again.
    Frames(5);
    EXPECT_FLOAT_EQ(X(a), 7.5f);
    Frames(3);
    EXPECT_FLOAT_EQ(X(a), 0.0f);
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsItemsAndRefusesLateItems) {
    auto item = Tweens::DoLocalMoveX(a->transform(), 10.0f, 1.0f);
    auto s = Tweens::NewSequence()->Append(item);
    // One step is enough to start the sequence, and from then on its list of items is closed.
    Frames(1);
    auto late = Tweens::DoLocalMoveX(b->transform(), 10.0f, 1.0f);
    s->Append(late); // refused: the sequence has started
    EXPECT_FALSE(late->IsInSequence());
    // The item is running at this moment, so 0 means that a kill by target does not reach inside
    // sequences.
    EXPECT_EQ(Tweens::Kill(a->transform()), 0); // items are reached through their sequence
    s->Kill();
    EXPECT_FALSE(item->IsActive());
}

// Reuses the fixture under a name of its own, so the shake tests are reported as a separate group.
class ShakeTest : public SequenceTest {};

// Runs one complete shake and returns the position after each step. The seed is set before the
// tween is created, so whatever random numbers it takes come from that seed. 20 steps of 0.025 s
// cover the 0.5 s, so the last point is the resting place and no shake is left running for the
// next call.
std::vector<Vector3> ShakePath(Runtime& rt, Transform* t, std::uint32_t seed, const Vector3& strength,
                               float randomness) {
    Tweens::SetRandomSeed(seed);
    t->SetLocalPosition(Vector3(1, 2, 3));
    Tweens::DoShakePosition(t, 0.5f, strength, 10, randomness)->SetEase(Ease::Linear);
    std::vector<Vector3> path;
    for (int i = 0; i < 20; ++i) {
        rt.Step(0.025f);
        path.push_back(t->localPosition());
    }
    return path;
}

TEST_F(ShakeTest, ShakeIsDeterministicForASeedAndEndsWhereItStarted) {
    auto first = ShakePath(rt, a->transform(), 42, Vector3(1, 1, 1), 90.0f);
    auto again = ShakePath(rt, a->transform(), 42, Vector3(1, 1, 1), 90.0f);
    auto other = ShakePath(rt, a->transform(), 43, Vector3(1, 1, 1), 90.0f);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(first.back(), Vector3(1, 2, 3));
    float farthest = 0.0f;
    for (auto& p : first) farthest = std::max(farthest, Vector3::Distance(p, Vector3(1, 2, 3)));
    // The lower bound rules out a shake that hardly moves. The upper one limits the whole offset
    // to 1, although a strength of 1 on three axes could add up to about 1.73.
    EXPECT_GT(farthest, 0.3f);
    EXPECT_LE(farthest, 1.0001f);
}

TEST_F(ShakeTest, SidewaysShakeWithoutRandomnessSwingsBackAndForthOnX) {
    // Strength (30, 0, 0), vibrato 50, randomness 0, fading out: only x moves, alternating sides, shrinking.
    Tweens::DoShakePosition(a->transform(), 0.2f, Vector3(30, 0, 0), 50, 0.0f)->SetEase(Ease::Linear);
    std::vector<float> xs;
    // 40 steps of 0.005 s span the full 0.2 s.
    for (int i = 0; i < 40; ++i) {
        rt.Step(0.005f);
        Vector3 p = a->transform()->localPosition();
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
        xs.push_back(p.x);
    }
    // Ten peaks on alternating sides, the later ones smaller, never past the strength.
    int crossings = 0;
    float early = 0.0f, late = 0.0f;
    // A negative product of neighbours means that x changed sides. The samples are split at index
    // 20, the middle of the shake, so the largest swing of each half can be compared.
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i > 0 && xs[i] * xs[i - 1] < 0.0f) ++crossings;
        EXPECT_LE(std::abs(xs[i]), 30.0f);
        (i < xs.size() / 2 ? early : late) = std::max(i < xs.size() / 2 ? early : late, std::abs(xs[i]));
    }
    // Ten alternating peaks cross zero nine times. A sample that falls exactly on 0 hides its
    // crossing, so one fewer is allowed.
    EXPECT_GE(crossings, 8);
    EXPECT_GT(early, 20.0f);
    EXPECT_LT(late, early);
    EXPECT_FLOAT_EQ(xs.back(), 0.0f);
}

TEST_F(ShakeTest, PunchSpringsBackToTheStart) {
    Tweens::DoPunchScale(a->transform(), Vector3(0.5f, 0.5f, 0.5f), 0.5f, 4, 1.0f)->SetEase(Ease::Linear);
    float biggest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        rt.Step(0.05f);
        // The punch is equal on all three axes, so x stands for the others.
        biggest = std::max(biggest, a->transform()->localScale().x);
    }
    // The scale rests at 1 and the punch adds 0.5. The margin is there because steps of 0.05 s can
    // miss the exact peak.
    EXPECT_NEAR(biggest, 1.5f, 0.06f);
    EXPECT_EQ(a->transform()->localScale(), Vector3::one);
}

TEST_F(ShakeTest, ShakeRotationReturnsToTheStartRotation) {
    a->transform()->SetLocalEulerAngles(Vector3(0, 0, 30));
    Tweens::DoShakeRotation(a->transform(), 0.3f, Vector3(0, 0, 20), 10, 0.0f);
    // Stops at 0.2 s of 0.3, while the rotation should still be visibly off its start.
    Frames(2, 0.1f);
    EXPECT_GT(Quaternion::Angle(a->transform()->localRotation(), Quaternion::Euler(0, 0, 30)), 0.5f);
    // Brings the total to 0.4 s, past the end, because steps of 0.1 are not exact in floats and
    // three of them might fall just short.
    Frames(2, 0.1f);
    EXPECT_NEAR(a->transform()->localEulerAngles().z, 30.0f, 1e-3f);
}

} // namespace
