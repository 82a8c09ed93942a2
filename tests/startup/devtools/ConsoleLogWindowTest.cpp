/*
 * Drives a log window through real frames: entries go into the engine log, frames run, and the
 * window's flags, pending lists and text blocks are then compared with what is expected. Make
 * comes first in a test, because it builds the object tree and runs the frame in which the window
 * subscribes to the log. Captured entries wait in two parallel lists, one of formatted texts and
 * one of types, and become text under the content object once the window is visible. Checks
 * therefore depend on how many frames ran after the entry was written.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/lua/ClassList.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/ThreadPool.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "startup/StartupBindings.h"
#include "startup/devtools/ConsoleLogWindow.h"
#include "tests/startup/devtools/LogWindowFixture.h"
#include "tests/support/EngineScript.h"

namespace {

using engine::LogType;
using engine::SceneObject;

class ConsoleLogWindowTest : public LogWindowFixture {
protected:
    // Can be called again within a test, as the table of cases below does; the three pointers then
    // refer to the newest window.
    void Make(bool isEditor = false) {
        Start(isEditor);
        RegisterStartupTypes();
        SceneObject* root = SceneObject::Create("ConsoleLogWindow");
        // Held inactive until the fields below are set, so that the window starts with its panel,
        // content and buttons in place.
        root->SetActive(false);
        panel = SceneObject::Create("Panel");
        panel->SetParent(root);
        content = SceneObject::Create("Content");
        content->SetParent(panel);
        SceneObject* clear = SceneObject::Create("ClearBtn");
        clear->SetParent(panel);
        SceneObject* close = SceneObject::Create("CloseBtn");
        close->SetParent(panel);
        window = root->AddComponent<ConsoleLogWindow>();
        window->panelGo = panel;
        window->contentGo = content;
        window->clearBtn = clear->AddComponent<engine::Button>();
        window->closeBtn = close->AddComponent<engine::Button>();
        root->SetActive(true);
        Frames(1); // starts, and so subscribes
    }
    // Shows the window and lets the transfer run.
    void Show() {
        // Two frames, because the panel can follow the visible flag a frame later, and pending
        // entries need that frame to become text.
        window->SetVisible(true);
        Frames(2);
    }
    // Texts in child order, so index 0 is the top block. A child whose destruction is requested
    // can still be in the list until the frame ends, so it is skipped; this lets a test count
    // blocks straight after a click.
    std::vector<std::string> Blocks() const {
        std::vector<std::string> texts;
        for (SceneObject* child : content->children())
            if (!child->IsDestroyRequested()) texts.push_back(child->GetComponent<engine::Text>()->text());
        return texts;
    }
    // Uses the window's own helpers, so comparisons with it check order and joining; the markup
    // itself is pinned by literals in the tests.
    static std::string Shown(const std::string& text, LogType type) {
        return "\n" + ConsoleLogWindow::Colored(ConsoleLogWindow::FormatEntry(text, ""), type);
    }

    // Null until Make has run.
    ConsoleLogWindow* window = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* content = nullptr;
};

TEST_F(ConsoleLogWindowTest, TheFirstErrorOutsideTheEditorOpensTheWindow) {
    struct Case {
        std::string name;
        bool isEditor;
        LogType type;
        bool opens;
    };
    // An assert does not count as an error here, and the last row repeats the error row with only
    // the editor flag changed.
    const std::vector<Case> cases = {
        {"warning", false, LogType::Warning, false},
        {"log", false, LogType::Log, false},
        {"assert", false, LogType::Assert, false},
        {"error", false, LogType::Error, true},
        {"exception", false, LogType::Exception, true},
        {"error in the editor", true, LogType::Error, false},
    };
    for (const Case& c : cases) {
        Make(c.isEditor);
        EXPECT_FALSE(panel->activeSelf()) << c.name;
        engine::Log::Write(c.type, "it happened");
        Frames(1);
        EXPECT_EQ(window->m_IsVisible, c.opens) << c.name;
        // The first frame only raises the flag. The panel and its text follow in the second, so
        // checking both after one frame would fail.
        EXPECT_FALSE(panel->activeSelf()) << c.name << ": shown a frame later";
        Frames(1);
        EXPECT_EQ(panel->activeSelf(), c.opens) << c.name;
        EXPECT_EQ(Blocks().size(), c.opens ? 1u : 0u) << c.name;
        // An opened window has moved its entry from the pending list into a block; in the other
        // cases the entry is still pending.
        EXPECT_EQ(window->m_logEntries.empty(), c.opens) << c.name;
    }
}

TEST_F(ConsoleLogWindowTest, EntriesFromAnyThreadAreShownNewestFirstInTheirColours) {
    Make();
    engine::Log::Warning("careful");
    engine::Log::Info("plain");
    // The error comes last and opens the window by itself, so Show is not called. The two earlier
    // entries were pending and are shown along with it.
    LogFromPoolThread(LogType::Error, "from a pool thread");
    Frames(2);
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks()[0], Shown("from a pool thread", LogType::Error) + Shown("plain", LogType::Log) +
                               Shown("careful", LogType::Warning));
    EXPECT_EQ(ConsoleLogWindow::Colored("x", LogType::Assert), "<color=white>x</color>");
    EXPECT_EQ(ConsoleLogWindow::Colored("x", LogType::Exception), "<color=red>x</color>");
    EXPECT_EQ(ConsoleLogWindow::FormatEntry("t", "s"), "<b>t</b>\n<size=20>s</size>");
}

TEST_F(ConsoleLogWindowTest, AFullBlockStartsANewOneOnTopAndThreeBlocksAreReused) {
    Make();
    Show();
    // The number has a # on both sides so that a search for entry 1 does not hit entry 12: "#1#"
    // is not part of "#12#". With 3000 characters each, three entries stay below 10000 and the
    // fourth passes it.
    const auto entry = [](int i) { return "#" + std::to_string(i) + "#" + std::string(3000, 'x'); };
    // Index of the topmost block that holds the entry, or -1 if none does.
    const auto blockHolding = [&](int i) {
        const std::vector<std::string> blocks = Blocks();
        for (std::size_t b = 0; b < blocks.size(); ++b)
            if (blocks[b].find("#" + std::to_string(i) + "#") != std::string::npos) return static_cast<int>(b);
        return -1;
    };
    // Four entries fill a block past 10000 characters, the fifth starts the next.
    for (int i = 1; i <= 12; ++i) {
        engine::Log::Info(entry(i));
        Frames(1);
    }
    // Entries 9 to 12 are in block 0, 5 to 8 in block 1 and 1 to 4 in block 2.
    ASSERT_EQ(Blocks().size(), 3u);
    EXPECT_EQ(blockHolding(12), 0);
    EXPECT_EQ(blockHolding(5), 1);
    EXPECT_EQ(blockHolding(4), 2);
    EXPECT_EQ(blockHolding(1), 2);

    // Block 0 is full, so this entry needs a new one. The count stays at three, and the blocks
    // with 9 to 12 and 5 to 8 each move down by one.
    engine::Log::Info(entry(13));
    Frames(1);
    ASSERT_EQ(Blocks().size(), 3u);
    EXPECT_EQ(blockHolding(13), 0);
    EXPECT_EQ(blockHolding(1), -1); // the oldest block was emptied for it
    EXPECT_EQ(blockHolding(12), 1);
    EXPECT_EQ(blockHolding(5), 2);
    // The exact comparison also shows that nothing of entries 1 to 4 is left in the reused block.
    EXPECT_EQ(Blocks()[0], Shown(entry(13), LogType::Log));
}

TEST_F(ConsoleLogWindowTest, CloseEmptiesTheTextButKeepsWhatIsCapturedMeanwhile) {
    Make();
    Show();
    engine::Log::Info("before closing");
    Frames(1);
    ASSERT_EQ(Blocks().size(), 1u);
    // No frame runs between the click and the checks, so hiding and emptying must both happen
    // inside the click.
    window->closeBtn->onClick.Invoke();
    EXPECT_FALSE(window->m_IsVisible);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(Blocks().empty());
    EXPECT_TRUE(log.Has(LogType::Log, "clicked:CloseBtn"));
    engine::Log::Info("while closed");
    // Frames pass while the window is closed, yet the new entry has to stay pending until Show.
    Frames(3);
    Show();
    const std::vector<std::string> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NE(blocks[0].find("while closed"), std::string::npos);
    EXPECT_EQ(blocks[0].find("before closing"), std::string::npos);

    // Clearing empties the text as closing does, but leaves the window open.
    window->clearBtn->onClick.Invoke();
    EXPECT_TRUE(window->m_IsVisible);
    EXPECT_TRUE(Blocks().empty());
}

TEST_F(ConsoleLogWindowTest, PendingEntriesOfANeverShownWindowAreCapped) {
    Make();
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 500; ++i) engine::Log::Info("entry " + std::to_string(frame * 500 + i));
        Frames(1);
    }
    // 1500 entries numbered 0 to 1499 were written. With 1499 at the back and 500 at the front,
    // 1000 remain, so the oldest are dropped first. Both lists must be cut alike, since an entry's
    // text and type share an index.
    ASSERT_EQ(window->m_logEntries.size(), ConsoleLogWindow::MAX_PENDING_ENTRIES);
    EXPECT_EQ(window->m_logTypeEntries.size(), ConsoleLogWindow::MAX_PENDING_ENTRIES);
    EXPECT_EQ(window->m_logEntries.back(), ConsoleLogWindow::FormatEntry("entry 1499", ""));
    EXPECT_EQ(window->m_logEntries.front(), ConsoleLogWindow::FormatEntry("entry 500", ""));
}

TEST_F(ConsoleLogWindowTest, ScriptsShowTheWindowAndReachItsFields) {
    Make();
    test_support::EngineScript script;
    engine::lua::ClassList startup;
    // The classes must be registered before the script runs, or it could not name
    // ConsoleLogWindow.
    AddStartupClasses(startup);
    std::string error;
    ASSERT_TRUE(startup.RegisterInto(script.state, &error)) << error;
    // The script adds a text and its type as a pair, as the window's own capture does. The text is
    // taken as already formatted: only the colour for type 2 is put around it.
    EXPECT_TRUE(script.Run(R"(
        local w = Object.FindObjectOfType(ConsoleLogWindow)
        assert(w ~= nil and not w.m_IsVisible)
        assert(w.panelGo.name == "Panel" and w.contentGo.name == "Content")
        assert(w.clearBtn ~= nil and w.closeBtn ~= nil)
        w.m_logEntries:Add("<b>from a script</b>")
        w.m_logTypeEntries:Add(2) -- a warning
        w:SetVisible(true)
        assert(w.m_IsVisible)
    )"));
    Frames(2);
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks()[0], "\n<color=yellow><b>from a script</b></color>");
}

} // namespace
