/*
 * Drives switches that toggle once the screen has been pressed at a set sequence of corners and
 * edge midpoints. The table test creates the switches of one case, feeds its pointer frames
 * through the input simulator into a runtime stepped at 1/60 s, and compares the states the
 * callbacks received and, where given, the log lines. A second fixture steps frames directly, to
 * look at a switch's fields around its first frame and at adding and removing callbacks.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "startup/devtools/RuntimeDebug.h"
#include "tests/support/LogCapture.h"

namespace {

using Pos = RuntimeDebug::CommandPosEnum;
using engine::Vector2;

// A portrait screen 1080 wide: the tolerance is 108 pixels.
constexpr int W = 1080, H = 1920;

engine::RuntimeOptions Portrait() {
    engine::RuntimeOptions o;
    o.screen.width = W;
    o.screen.height = H;
    o.screen.safeArea = engine::Rect(0, 0, W, H);
    return o;
}

// One frame of a case: nothing, or the primary pointer going down at a point (by finger or mouse).
struct Frame {
    std::optional<Vector2> at;
    bool mouse = false;
};
Frame P(float x, float y) { return {Vector2(x, y), false}; }
Frame M(float x, float y) { return {Vector2(x, y), true}; }
// The frame without a press. After the last press of a sequence it also gives the switch the
// following frame, in which it toggles.
const Frame _{};

struct Switch {
    std::string name;
    std::vector<Pos> sequence;
};

// Each switch needs an entry in told, even an empty one, since the test looks it up with at(),
// which throws for a missing name. For lines, nullopt skips the check, while an empty vector
// demands that no switch line was logged.
struct Case {
    std::string name;
    std::vector<Switch> switches;
    std::vector<Frame> frames;
    // The states each switch was told of, by switch name.
    std::map<std::string, std::vector<bool>> told;
    // The switches' log lines, when the case pins them.
    std::optional<std::vector<std::string>> lines;
    // Set to false when a case uses finger and mouse side by side, so that a touch does not also
    // arrive as a mouse press.
    bool mouseFromTouches = true;
};

// Screen points with the origin at the bottom left and y upwards, so T is (540, 1920) and RB is
// (1080, 0). They stand above CASES because globals of one source file are initialized in the
// order they are defined, and the table copies their values.
const Vector2 LT(0, H), T(W / 2, H), RT(W, H), R(W, H / 2), RB(W, 0), B(W / 2, 0), LB(0, 0), L(0, H / 2);
Frame P(Vector2 v) { return P(v.x, v.y); }
Frame M(Vector2 v) { return M(v.x, v.y); }

class RuntimeDebugTest : public ::testing::TestWithParam<Case> {
protected:
    // Feeds each press before its frame and lifts the pointer after it, so it is down in that frame only.
    void Run(const std::vector<Frame>& frames) {
        for (const Frame& f : frames) {
            if (f.at && f.mouse) engine::InputSimulator::PressMouse(*f.at);
            if (f.at && !f.mouse) engine::InputSimulator::PressTouch(0, *f.at);
            rt.Step(1.0f / 60);
            if (f.at && f.mouse) engine::InputSimulator::ReleaseMouse();
            if (f.at && !f.mouse) engine::InputSimulator::ReleaseTouch(0);
        }
    }
    // Keeps the lines that start with one of the two prefixes: rfind with position 0 can match
    // only at the start of the text. Other log output of the runtime therefore cannot upset the
    // comparison.
    std::vector<std::string> SwitchLines() const {
        std::vector<std::string> out;
        for (const std::string& t : log.Texts({engine::LogType::Log, engine::LogType::Warning}))
            if (t.rfind("Passed: ", 0) == 0 || t.rfind("Succeed: ", 0) == 0) out.push_back(t);
        return out;
    }

    test_support::LogCapture log;
    engine::Runtime rt{Portrait()};
};

TEST_P(RuntimeDebugTest, CornerPressesOnTheSimulatedClock) {
    const Case& c = GetParam();
    // Set before the first step, so that it already holds for the first press of the case.
    engine::Input::SetSimulateMouseWithTouches(c.mouseFromTouches);
    std::map<std::string, std::vector<bool>> told;
    for (const Switch& s : c.switches) {
        told[s.name]; // a switch never told anything still shows as an empty list
        // The callback writes into the local map by reference, so the frames have to be run before
        // this test body ends.
        RuntimeDebug::CreateRuntimeCommand(s.name, s.sequence, [&told, n = s.name](bool on) { told[n].push_back(on); });
    }
    Run(c.frames);
    for (const Switch& s : c.switches) EXPECT_EQ(told[s.name], c.told.at(s.name)) << s.name;
    if (c.lines) {
        EXPECT_EQ(SwitchLines(), *c.lines);
    }
}

// Expected states follow from matching presses one at a time against the current position. In the
// case with the wrong press, LT, RT and RB match, the press at the centre (540, 960) resets the
// index, and the LB and T after it match nothing because LT is awaited again; only the full second
// round toggles, hence a single true. In the breaking case the second LB resets the index without
// counting as a new start, so the RT after it finds LeftBottom awaited and just one Passed line is
// logged.
const Case CASES[] = {
    {"PressAt108PixelsCounts", {{"S", {Pos::LeftBottom}}}, {P(108, 0), _}, {{"S", {true}}},
     std::vector<std::string>{"Passed: S     LeftBottom    <----0", "Succeed: Senabled True"}},
    {"PressAt109PixelsMisses", {{"S", {Pos::RightTop}}}, {P(W, H - 109), _, _}, {{"S", {}}}, std::vector<std::string>{}},
    {"EveryReferencePointFollowsTheScreen",
     {{"S", {Pos::LeftTop, Pos::Top, Pos::RightTop, Pos::Right, Pos::RightBottom, Pos::Bottom, Pos::LeftBottom, Pos::Left}}},
     {P(LT), _, P(T), _, P(RT), _, P(R), _, P(RB), _, P(B), _, P(LB), _, P(L), _},
     {{"S", {true}}},
     std::nullopt},
    {"WrongPressAfterThreeCorrectOnesStartsOver",
     {{"S", {Pos::LeftTop, Pos::RightTop, Pos::RightBottom, Pos::LeftBottom, Pos::Top}}},
     {P(LT), _, P(RT), _, P(RB), _, P(W / 2, H / 2), _, P(LB), _, P(T), _,
      P(LT), _, P(RT), _, P(RB), _, P(LB), _, P(T), _},
     {{"S", {true}}},
     std::nullopt},
    {"BreakingPressAtTheFirstPositionIsNoFirstPress", {{"S", {Pos::LeftBottom, Pos::RightTop}}},
     {P(LB), _, P(LB), _, P(RT), _, _},
     {{"S", {}}},
     std::vector<std::string>{"Passed: S     LeftBottom    <----0"}},
    {"FirstSequenceTellsTrueTheSecondFalse", {{"LogSwitcher", {Pos::Top, Pos::Bottom}}},
     {P(T), _, P(B), _, P(T), _, P(B), _},
     {{"LogSwitcher", {true, false}}},
     std::vector<std::string>{"Passed: LogSwitcher     Top    <----0", "Passed: LogSwitcher     Bottom    <----1",
                              "Succeed: LogSwitcherenabled True", "Passed: LogSwitcher     Top    <----0",
                              "Passed: LogSwitcher     Bottom    <----1", "Succeed: LogSwitcherenabled False"}},
    // The finger goes down in the frame in which the mouse's sequence toggles.
    {"PressInTheToggleFrameIsComparedWithTheFirstPosition", {{"S", {Pos::Left, Pos::Right}}},
     {M(L), _, M(R), P(L), _, M(R), _},
     {{"S", {true, false}}},
     std::nullopt,
     false},
    {"EmptySequenceNeverTogglesNorLogs", {{"S", {}}}, {P(LB), _, P(LB), _}, {{"S", {}}}, std::vector<std::string>{}},
    {"SwitchesSharingAPrefixEachKeepTheirIndex",
     {{"A", {Pos::LeftTop, Pos::RightTop, Pos::RightBottom}}, {"B", {Pos::LeftTop, Pos::RightTop, Pos::LeftBottom}}},
     {P(LT), _, P(RT), _, P(RB), _, P(LT), _, P(RT), _, P(LB), _},
     {{"A", {true}}, {"B", {true}}},
     std::nullopt},
    // Fed before the switch's first frame: the switch starts before its first per-frame check, so the
    // press already meets the full tolerance.
    {"PressFedBeforeTheFirstFrame", {{"S", {Pos::RightBottom}}}, {P(W - 100, 0), _}, {{"S", {true}}}, std::nullopt},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Switches, RuntimeDebugTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

class RuntimeDebugLifeTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(1.0f / 60);
    }
    test_support::LogCapture log;
    engine::Runtime rt{Portrait()};
};

TEST_F(RuntimeDebugLifeTest, ToleranceIsZeroUntilTheFirstFrameAndAPressOfTheCreationFrameIsNotSeen) {
    // Made during a frame, as the start-up makes its switches: the press of that frame is already past
    // when the switch first checks.
    engine::InputSimulator::PressTouch(0, RB);
    RuntimeDebug* made = nullptr;
    // The hook runs in each frame, so the check on made keeps it from creating a second switch.
    const int hook = rt.AddFrameHook(engine::FramePhase::Update, [&] {
        if (made) return;
        RuntimeDebug::CreateRuntimeCommand("S", {Pos::RightBottom}, nullptr);
        made = engine::SceneObject::Find("S")->GetComponent<RuntimeDebug>();
        EXPECT_EQ(made->areaInPixel, 0);
    });
    // The first frame creates the switch and the later ones start and check it. The finger is
    // never lifted, so those frames see a held pointer rather than a new press, and the index
    // stays 0 although the finger rests on the right corner.
    Frames(3);
    rt.RemoveFrameHook(hook);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->areaInPixel, 108);
    EXPECT_EQ(made->currentInx, 0);
    EXPECT_FALSE(made->IsSomethingEnabled);
}

TEST_F(RuntimeDebugLifeTest, EverySubscribedCallbackIsToldUntilRemoved) {
    std::vector<std::string> told;
    RuntimeDebug::CreateRuntimeCommand("ConsoleServerSwitcher", {Pos::Left}, [&](bool on) { told.push_back(on ? "a1" : "a0"); });
    auto* s = engine::SceneObject::Find("ConsoleServerSwitcher")->GetComponent<RuntimeDebug>();
    ASSERT_NE(s, nullptr);
    // Adds to the callback given at creation instead of replacing it: a and b are both told
    // afterwards.
    s->SetOnEnableStateChangedCallback([&](bool on) { told.push_back(on ? "b1" : "b0"); });
    // Add returns the id that RemoveById needs to take out this callback alone.
    const int c = s->OnEnableStateChanged.Add([&](bool on) { told.push_back(on ? "c1" : "c0"); });
    // The first frame sees the finger go down; the second runs with it lifted and lets the toggle
    // happen before the next press.
    auto press = [&] {
        engine::InputSimulator::PressTouch(0, L);
        Frames(1);
        engine::InputSimulator::ReleaseTouch(0);
        Frames(1);
    };
    press();
    s->OnEnableStateChanged.RemoveById(c);
    press();
    // With one position in the sequence each press toggles. The first tells true to a, b and c in
    // the order they were added; the second tells false to a and b, as c is gone by then.
    EXPECT_EQ(told, (std::vector<std::string>{"a1", "b1", "c1", "a0", "b0"}));
    EXPECT_TRUE(s->isStarted());
}

} // namespace
