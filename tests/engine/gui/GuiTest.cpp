/*
 * Runs an immediate-mode interface frame by frame and checks both what it draws and how it answers
 * input. A test hands a lambda to a Panel, queues simulated input and steps the runtime, and the
 * panel's OnGUI calls the lambda during that step. Results come back through the variables the
 * lambda captured and through the drawing commands recorded for the frame, which gui() finds by
 * kind and text. Input must be queued before the step that is to see it, so a click takes two
 * steps: one for the press, one for the release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/gui/GUI.h"
#include "engine/gui/GUIEvent.h"
#include "engine/gui/GUILayout.h"
#include "engine/gui/GuiBehaviour.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// A behaviour whose OnGUI is given by the test.
struct Panel : GuiBehaviour {
    // The tests capture their locals by reference, so no frame may run once those locals are gone.
    std::function<void()> draw;
    int calls = 0;
    void OnGUI() override {
        ++calls;
        // An empty function is allowed: the call is counted and nothing is drawn.
        if (draw) draw();
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // The height of 600 is the one ToScreen subtracts from, so the two must change together.
        Screen::SetResolution(800, 600);
    }
    void Frame() { rt.Step(1.0f / 60); }
    // The lambda first runs in the next Frame, so there are no commands to look up before that.
    Panel* MakePanel(std::function<void()> draw) {
        auto* p = SceneObject::Create("panel")->AddComponent<Panel>();
        p->draw = std::move(draw);
        return p;
    }
    // Dereferences the current system directly, which relies on the fixture's runtime being alive.
    GuiSystem& gui() { return *GuiSystem::Current(); }
    // Screen input is from the bottom left; the interface's pixels are from the top left.
    static Vector2 ToScreen(const Vector2& gui) { return Vector2(gui.x, 600.0f - gui.y); }
    static Vector2 Centre(const Rect& r) { return Vector2(r.x + r.width / 2, r.y + r.height / 2); }
    // Takes interface pixels, from the top left. The press and the release each get a frame, so
    // the control has already answered when this returns.
    void Click(const Vector2& at) {
        InputSimulator::PressMouse(ToScreen(at));
        Frame();
        InputSimulator::ReleaseMouse(ToScreen(at));
        Frame();
    }

    Runtime rt;
};

TEST_F(GuiTest, OnGuiRunsOncePerFrameAfterLateUpdate) {
    struct Late : Component {
        Panel* panel = nullptr;
        // -1 tells a LateUpdate that did not run apart from one that saw zero calls.
        int seenCalls = -1;
        void LateUpdate() override { seenCalls = panel->calls; }
    };
    Panel* panel = MakePanel({});
    auto* late = SceneObject::Create("late")->AddComponent<Late>();
    late->panel = panel;
    Frame();
    Frame();
    EXPECT_EQ(panel->calls, 2);
    EXPECT_EQ(late->seenCalls, 1); // LateUpdate of frame 2 ran before that frame's OnGUI
    // A disabled behaviour gets no OnGUI, so the count stays at 2 through the next frame.
    panel->SetEnabled(false);
    Frame();
    EXPECT_EQ(panel->calls, 2);
}

TEST_F(GuiTest, ButtonAnswersTrueInTheFrameAClickLandsOnIt) {
    int clicks = 0;
    MakePanel([&] {
        GUILayout::BeginArea(Rect(10, 10, 300, 400));
        if (GUILayout::Button("Clear")) ++clicks;
        GUILayout::Label("log text");
        GUILayout::EndArea();
    });
    Frame();
    // The area starts at (10, 10) and is 300 wide: the side margins of 4 put the button at x 14
    // and leave 300 - 8 = 292, the top margin gives y 13, and 3 + 18 + 3 makes the height 24.
    const GuiCommand* button = gui().FindCommand(GuiCommandKind::Button, "Clear");
    ASSERT_NE(button, nullptr);
    // Fixed metrics: margins 4/3, 14 px text lines 18 high, padding 3 above and below.
    EXPECT_EQ(button->rect, Rect(14, 13, 292, 24));
    const GuiCommand* label = gui().FindCommand(GuiCommandKind::Label, "log text");
    ASSERT_NE(label, nullptr);
    // Margins of neighbours add up instead of overlapping: the button ends at 37, then come its
    // own 3 and the label's 2, giving 42.
    EXPECT_FLOAT_EQ(label->rect.y, 13 + 24 + 3 + 2);

    // Kept as a value because commands are recorded afresh each frame; the later check looks the
    // button up again.
    Vector2 at = Centre(button->rect);
    InputSimulator::PressMouse(ToScreen(at));
    Frame();
    // The press alone only marks the button as pressed; the click counts on release.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(gui().FindCommand(GuiCommandKind::Button, "Clear")->pressed);
    InputSimulator::ReleaseMouse(ToScreen(at));
    Frame();
    EXPECT_EQ(clicks, 1);
    // One more frame shows that a single release is not counted twice.
    Frame();
    EXPECT_EQ(clicks, 1);

    // Pressed on it but released elsewhere, or pressed elsewhere and released on it: no click.
    InputSimulator::PressMouse(ToScreen(at));
    Frame();
    InputSimulator::ReleaseMouse(ToScreen(Vector2(500, 500)));
    Frame();
    InputSimulator::PressMouse(ToScreen(Vector2(500, 500)));
    Frame();
    InputSimulator::MoveMouse(ToScreen(at));
    InputSimulator::ReleaseMouse(ToScreen(at));
    Frame();
    // A click that came a frame late would show up here.
    Frame();
    EXPECT_EQ(clicks, 1);

    // A finger works as the mouse does.
    InputSimulator::PressTouch(0, ToScreen(at));
    Frame();
    InputSimulator::ReleaseTouch(0, ToScreen(at));
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(GuiTest, TogglesGridsAndDisabledControls) {
    bool on = false;
    int selected = -1;
    bool enabled = true;
    MakePanel([&] {
        // The current value goes in and the new one is stored back each frame; without the
        // assignment the toggle would not stay on.
        on = GUI::Toggle(Rect(0, 0, 100, 20), on, "sound");
        selected = GUI::SelectionGrid(Rect(0, 100, 400, 100), selected, {"a", "b", "c", "d", "e"}, 4);
        GUI::SetEnabled(enabled);
        // 99 is not the index of a grid cell, so a click that got through to the disabled button
        // would show in selected.
        if (GUI::Button(Rect(0, 300, 100, 20), "locked")) selected = 99;
    });
    Frame();
    Click(Vector2(50, 10));
    EXPECT_TRUE(on);
    auto cells = gui().CommandsOf(GuiCommandKind::GridCell);
    ASSERT_EQ(cells.size(), 5u);
    // Five cells in four columns need two rows with gaps of 4: (400 - 12) / 4 = 97 wide, (100 - 4)
    // / 2 = 48 high, and the second row starts at 100 + 48 + 4 = 152.
    EXPECT_EQ(cells[4].rect, Rect(0, 152, 97, 48)); // second row of a four-column grid
    Click(Centre(cells[2].rect));
    EXPECT_EQ(selected, 2);
    // The click changes selected while the grid is being drawn, so another frame is run to draw it
    // with the new value passed in.
    Frame();
    EXPECT_TRUE(gui().CommandsOf(GuiCommandKind::GridCell)[2].on);
    enabled = false;
    Click(Vector2(50, 310));
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(gui().FindCommand(GuiCommandKind::Button, "locked")->enabled);
}

TEST_F(GuiTest, ScrollViewRecordsItsViewContentAndLimits) {
    Vector2 scroll;
    MakePanel([&] {
        GUILayout::BeginArea(Rect(0, 0, 200, 100));
        // The position comes back limited to the reachable range, and storing it is what carries
        // the scrolling into the next frame.
        scroll = GUILayout::BeginScrollView(scroll);
        for (int i = 0; i < 10; ++i) GUILayout::Label("line " + std::to_string(i));
        GUILayout::EndScrollView();
        GUILayout::EndArea();
    });
    Frame();
    Frame();
    auto begins = gui().CommandsOf(GuiCommandKind::ScrollViewBegin);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].rect, Rect(0, 0, 200, 100)); // the view stretches over the whole area
    EXPECT_FLOAT_EQ(begins[0].contentRect.height, 260.0f); // ten labels of 22 plus margins of 2 and 2
    ASSERT_EQ(gui().CommandsOf(GuiCommandKind::ScrollViewEnd).size(), 1u);

    // Asking for the far end lands on the last reachable position.
    scroll = Vector2(0, std::numeric_limits<float>::infinity());
    Frame();
    // 260 of content in a view of 100 leaves 160 to scroll.
    EXPECT_FLOAT_EQ(scroll.y, 160.0f);
    const GuiCommand* first = gui().FindCommand(GuiCommandKind::Label, "line 0");
    ASSERT_NE(first, nullptr);
    // A command's rect is already shifted by the scroll position: the label sits at 2 in the
    // content and so at -158 here, while clip stays on the view.
    EXPECT_FLOAT_EQ(first->rect.y, 2.0f - 160.0f);
    EXPECT_EQ(first->clip, Rect(0, 0, 200, 100));
    EXPECT_FALSE(first->clip.Overlaps(first->rect)); // scrolled out of sight
    const GuiCommand* last = gui().FindCommand(GuiCommandKind::Label, "line 9");
    // The last label starts at 9 * 26 + 2 = 236 in the content, which is 76 after scrolling; with
    // its height of 22 and its lower margin of 2 it ends exactly at the view's edge.
    EXPECT_FLOAT_EQ(last->rect.yMax() + 2.0f, 100.0f);

    // The wheel scrolls while the pointer is over the view.
    InputSimulator::MoveMouse(ToScreen(Vector2(100, 50)));
    InputSimulator::Scroll(Vector2(0, 1));
    Frame();
    // One notch upwards moves the view back by 20, from 160 to 140.
    EXPECT_FLOAT_EQ(scroll.y, 140.0f);
}

TEST_F(GuiTest, HorizontalGroupsShareTheirRoomWithFlexibleSpace) {
    MakePanel([&] {
        GUILayout::BeginArea(Rect(100, 0, 300, 200));
        GUILayout::BeginHorizontal();
        GUILayout::Button("A", {GUILayout::Width(50)});
        GUILayout::FlexibleSpace();
        GUILayout::Button("B", {GUILayout::Width(50), GUILayout::Height(60)});
        GUILayout::EndHorizontal();
        GUILayout::Label("below");
        GUILayout::EndArea();
    });
    Frame();
    Frame(); // the leftover room is known from the first frame on
    EXPECT_EQ(gui().FindCommand(GuiCommandKind::Button, "A")->rect, Rect(104, 3, 50, 24));
    // B ends at 396, its margin of 4 short of the area's edge at 400. The two buttons take 58 each
    // with their margins, so the flexible space gets 300 - 116 = 184.
    EXPECT_EQ(gui().FindCommand(GuiCommandKind::Button, "B")->rect, Rect(346, 3, 50, 60));
    // The tallest button sets the height of the row, 3 + 60 + 3 = 66, and the label adds its own
    // margin of 2.
    EXPECT_FLOAT_EQ(gui().FindCommand(GuiCommandKind::Label, "below")->rect.y, 66.0f + 2.0f);
}

TEST_F(GuiTest, DepthOrdersInputAndDrawing) {
    int front = 0, back = 0;
    Panel* a = MakePanel([&] {
        GUI::SetDepth(10);
        if (GUI::Button(Rect(0, 0, 100, 100), "back")) ++back;
    });
    Panel* b = MakePanel([&] {
        // The smaller depth lies in front. The buttons overlap from 50 to 100 both ways, so the
        // click at (75, 75) is inside both and only the front one may take it.
        GUI::SetDepth(-1);
        if (GUI::Button(Rect(50, 50, 100, 100), "front")) ++front;
    });
    Frame(); // depths take effect from the next frame
    Click(Vector2(75, 75));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    auto& cmds = gui().commands();
    // Two commands after three frames: the list holds the last frame only.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].owner, a->GetInstanceID()); // back to front
    EXPECT_EQ(cmds[1].owner, b->GetInstanceID());
}

TEST_F(GuiTest, DragEventsCarryTheirMovementAndCanBeUsed) {
    Vector2 scrolled;
    std::vector<GUIEventType> seen;
    MakePanel([&] {
        // Held by reference so that Use acts on the current event and not on a copy.
        GUIEvent& e = GUIEvent::current();
        seen.push_back(e.type);
        if (e.type == GUIEventType::MouseDrag) {
            scrolled += e.delta;
            e.Use();
        }
    });
    InputSimulator::PressMouse(ToScreen(Vector2(100, 100)));
    Frame();
    InputSimulator::MoveMouse(ToScreen(Vector2(100, 130)));
    Frame();
    InputSimulator::ReleaseMouse(ToScreen(Vector2(100, 130)));
    Frame();
    // Each frame brought one event, so three frames leave exactly three entries.
    EXPECT_EQ(seen, (std::vector<GUIEventType>{GUIEventType::MouseDown, GUIEventType::MouseDrag, GUIEventType::MouseUp}));
    // The movement is in interface pixels, where y grows downwards: from 100 to 130 is +30,
    // although the screen's y falls.
    EXPECT_EQ(scrolled, Vector2(0, 30));
}

TEST_F(GuiTest, CallsOutsideOnGuiOrUnbalancedGroupsAreWarnedAbout) {
    test_support::LogCapture capture;
    EXPECT_FALSE(GUI::Button(Rect(0, 0, 10, 10), "nowhere"));
    // The group is opened and not closed, which is noticed when the frame runs, after the warning
    // for the stray button.
    MakePanel([] { GUILayout::BeginVertical(); });
    Frame();
    const auto warnings = capture.Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("only be called from inside OnGUI"), std::string::npos);
    EXPECT_NE(warnings[1].find("not matched"), std::string::npos);
}

TEST_F(GuiTest, TextFieldTakesTypedTextOnceFocused) {
    std::string text = "ab";
    MakePanel([&] { text = GUI::TextField(Rect(0, 0, 200, 24), text, 4); });
    InputSimulator::TypeText("x");
    Frame();
    // Text typed without focus is dropped, not kept for later: the x does not turn up after the
    // click either.
    EXPECT_EQ(text, "ab"); // not focused yet
    Click(Vector2(10, 10));
    // Typed characters go on the end: c and d fill the field to "abcd", e and f find no room, and
    // the backspace then takes the d.
    InputSimulator::TypeText("cdef\b");
    Frame();
    EXPECT_EQ(text, "abc"); // capped at four characters, then one erased
}

} // namespace
