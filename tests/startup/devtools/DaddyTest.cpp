/*
 * Drives the on-screen debug overlay with simulated touches and mouse clicks and reads back the
 * GUI commands of the last drawn frame. Input and log messages take effect when a frame runs, so
 * the cases alternate between an action, a frame step and a check. Covered are how the overlay
 * opens, how log lines are sorted by kind, how declared commands fill the button grid and how the
 * overlay object is created and kept single. The last case tests the size limit of a log buffer
 * alone, without a runtime.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/GuiSystem.h"
#include "engine/input/InputSimulator.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/ThreadPool.h"
#include "engine/scene/SceneObject.h"
#include "startup/StartupBindings.h"
#include "startup/devtools/Daddy.h"
#include "tests/startup/devtools/LogWindowFixture.h"

namespace {

using engine::GuiCommandKind;
using engine::LogType;

class DaddyTest : public LogWindowFixture {
protected:
    // Begins again on each call, so one test can compare several setups; a call without resources
    // gets a new overlay and not the earlier one. The startup types are registered before
    // Instance() is asked for the component.
    Daddy* Make(bool withResources = true) {
        Start(false, true, withResources);
        RegisterStartupTypes();
        return Daddy::Instance();
    }
    engine::GuiSystem& gui() { return *engine::GuiSystem::Current(); }
    // Clicks the control drawn last frame with that kind and text (pointer down one frame, up the next).
    void Click(GuiCommandKind kind, const std::string& text) {
        // Points into the commands of the last frame, so the position is worked out before another
        // frame is drawn. If nothing matches, the assertion leaves this helper but not the calling
        // test.
        const engine::GuiCommand* c = gui().FindCommand(kind, text);
        ASSERT_NE(c, nullptr) << text;
        // GUI coordinates grow downwards and pointer coordinates upwards, so y is flipped: with a
        // height of 600, a control centred at 100 is pressed at 500.
        const engine::Vector2 at(c->rect.center().x, static_cast<float>(H) - c->rect.center().y);
        engine::InputSimulator::PressMouse(at);
        Frames(1);
        engine::InputSimulator::ReleaseMouse(at);
        Frames(1);
    }
    // Joins the labels of the last drawn frame, so it reflects what is on screen and not what the
    // buffers hold.
    std::string DrawnLog() {
        std::string text;
        for (const engine::GuiCommand& c : gui().CommandsOf(GuiCommandKind::Label)) text += c.text;
        return text;
    }
};

TEST_F(DaddyTest, EightTouchesOpenTheOverlaySevenDoNot) {
    // Checks both sides of the limit: 7 touches leave the overlay closed, 8 and 10 open it. All
    // fingers go down before the frame runs, because they have to be held at the same time.
    for (int fingers : {7, 8, 10}) {
        Daddy* daddy = Make();
        ASSERT_NE(daddy, nullptr);
        Frames(1);
        for (int f = 0; f < fingers; ++f)
            engine::InputSimulator::PressTouch(f, engine::Vector2(100.0f + 50 * f, 500));
        Frames(1);
        EXPECT_EQ(daddy->isOpen, fingers > 7) << fingers;
        for (int f = 0; f < fingers; ++f) engine::InputSimulator::ReleaseTouch(f);
        Frames(1);
    }
}

TEST_F(DaddyTest, TheLogViewShowsTheChosenKindFromLogLines) {
    Daddy* daddy = Make();
    Frames(1);
    engine::Log::Info("an info line");
    engine::Log::Warning("a warning line");
    LogFromPoolThread(LogType::Error, "a pool thread's error");
    // Still closed, because the messages are handled in the next frame.
    EXPECT_FALSE(daddy->isOpen);
    Frames(1);
    EXPECT_TRUE(daddy->isOpen); // the error opened it
    // The error has no stack here, so the size tag is empty.
    EXPECT_NE(daddy->errorLog.text.find(":\n<color=red><b>a pool thread's error</b>\n<size=14></size>\n\n</color>"),
              std::string::npos);
    EXPECT_NE(daddy->normalLog.text.find("<color=white><b>an info line</b>"), std::string::npos);

    // The buttons clicked below exist once the log window is open and a frame has drawn it.
    daddy->OpenOrCloseWindow(true);
    Frames(1);
    struct Case {
        std::string button;
        Daddy::PrintType type;
        std::vector<std::string> shown, hidden;
    };
    const std::vector<Case> cases = {
        {"Warning", Daddy::PrintType::Warning, {"a warning line"}, {"an info line", "a pool thread's error"}},
        {"Error", Daddy::PrintType::Error, {"a pool thread's error"}, {"an info line", "a warning line"}},
        {"Info", Daddy::PrintType::Normal, {"an info line"}, {"a warning line", "a pool thread's error"}},
        {"All", Daddy::PrintType::All, {"an info line", "a warning line", "a pool thread's error"}, {}},
    };
    for (const Case& c : cases) {
        // Click runs two frames, so the labels read afterwards already show the new choice.
        Click(GuiCommandKind::Button, c.button);
        EXPECT_EQ(daddy->mPrintType, c.type) << c.button;
        const std::string drawn = DrawnLog();
        for (const std::string& s : c.shown) EXPECT_NE(drawn.find(s), std::string::npos) << c.button << ": " << s;
        for (const std::string& s : c.hidden) EXPECT_EQ(drawn.find(s), std::string::npos) << c.button << ": " << s;
    }
    // All keeps the capture order.
    const std::string& all = daddy->allLog.text;
    EXPECT_LT(all.find("an info line"), all.find("a warning line"));
    EXPECT_LT(all.find("a warning line"), all.find("a pool thread's error"));

    // Clearing while All is chosen empties the error buffer as well, not just the one in view.
    Click(GuiCommandKind::Button, "Clear");
    EXPECT_TRUE(daddy->allLog.text.empty());
    EXPECT_TRUE(daddy->errorLog.text.empty());
    Click(GuiCommandKind::Button, "Hide");
    EXPECT_FALSE(daddy->isLogWindowOpen);
}

TEST_F(DaddyTest, TheCommandGridRunsTheDeclaredCommands) {
    Daddy* daddy = Make();
    EXPECT_EQ(daddy->inputStrs, (std::vector<std::string>{"Show log window", "Hide This"}));
    EXPECT_TRUE(log.Has(LogType::Log, "add :Show log window"));
    // Set directly to skip the touch gesture; the frame after it draws the grid that Click
    // searches.
    daddy->isOpen = true;
    Frames(1);
    Click(GuiCommandKind::GridCell, "Show log window");
    EXPECT_TRUE(daddy->isLogWindowOpen);
    // The selection is back at -1, meaning no cell, once the command has run.
    EXPECT_EQ(daddy->mSelect, -1);
    daddy->isLogWindowOpen = false;
    Frames(1);
    Click(GuiCommandKind::GridCell, "Hide This");
    EXPECT_FALSE(daddy->isOpen);
    // The search looks at the last drawn frame, so another frame is needed before the grid can be
    // gone.
    Frames(1);
    EXPECT_EQ(gui().FindCommand(GuiCommandKind::GridCell, "Hide This"), nullptr);
}

TEST_F(DaddyTest, AWronglyShapedCommandIsSkippedWithItsError) {
    // Does not use Make(), because that would ask for the overlay at once, and the extra commands
    // have to be declared before Instance() is called.
    Start();
    RegisterStartupTypes();
    int runs = 0;
    DaddyCommandRegistry::Instance().Declare(DaddyCommandDeclaration::Of("Tools", "Count", "Count", [] { return 1; }));
    DaddyCommandRegistry::Instance().Declare(
        DaddyCommandDeclaration::Of("Tools", "Twice", "Twice", [](int n) { (void)n; }));
    DaddyCommandRegistry::Instance().Declare(DaddyCommandDeclaration::Of("Tools", "Run", "Run it", [&] { ++runs; }));
    Daddy* daddy = Daddy::Instance();
    // Count returns a value and Twice takes a parameter; a grid command may do neither. Each is
    // reported and left out, while the valid one after them still follows the two built-in
    // entries.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Method Tools.Count takes the wrong arguments for a rule checker.",
                                                      "Method Tools.Twice takes the wrong arguments for a rule checker."}));
    EXPECT_EQ(daddy->inputStrs, (std::vector<std::string>{"Show log window", "Hide This", "Run it"}));
    // The last entry is "Run it", since rejected commands take no place in the list.
    Daddy::Attributes().back().CommandInvoker();
    EXPECT_EQ(runs, 1);
}

TEST_F(DaddyTest, TheOverlayComesFromItsTemplateOrAFallbackObjectAndStaysSingle) {
    Daddy* daddy = Make();
    ASSERT_NE(daddy, nullptr);
    EXPECT_EQ(daddy->gameObject()->name, "DaddyPrefab(Clone)");
    EXPECT_EQ(Daddy::Instance(), daddy);
    Daddy* second = engine::SceneObject::Create("Another")->AddComponent<Daddy>();
    // The newcomer gives way, not the existing overlay. It is marked at once but removed with the
    // next frame, hence the frame before the count.
    EXPECT_TRUE(second->destroying);
    EXPECT_TRUE(log.Has(LogType::Log, "Destroying Daddy Script, already exists..."));
    Frames(1);
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<Daddy>(true).size(), 1u);

    // Without the resources the template cannot be loaded; a warning names it and a plain object
    // carries the component instead.
    Daddy* fallback = Make(false);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->gameObject()->name, "ScreenLogger");
    EXPECT_TRUE(log.Has(LogType::Warning, "DaddyPrefab"));
}

TEST(DaddyBufferTest, BuffersKeepTheirLatestWholeEntriesUpToTheCap) {
    Daddy::LogBuffer buffer;
    const std::string entry(1000, 'x');
    // Each entry is 1003 to 1005 characters long, so 300 of them overrun the cap. The margin of
    // 1100 below is a little more than one entry: dropping whole entries from the front can leave
    // at most about that much unused.
    for (int i = 0; i < 300; ++i) buffer.Append("#" + std::to_string(i) + "#" + entry);
    EXPECT_LE(buffer.text.size(), Daddy::MAX_BUFFER_CHARS);
    EXPECT_GT(buffer.text.size(), Daddy::MAX_BUFFER_CHARS - 1100);
    // A cut inside an entry's body would leave an "x" at the front.
    EXPECT_EQ(buffer.text.rfind("#", 0), 0u); // starts at an entry
    EXPECT_NE(buffer.text.find("#299#"), std::string::npos);
    EXPECT_EQ(buffer.text.find("#100#"), std::string::npos);
    buffer.Clear();
    EXPECT_TRUE(buffer.text.empty());
}

} // namespace
