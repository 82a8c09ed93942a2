/*
 * Drives the developer console through its singleton the way a user would: lines are run as text,
 * and the echoed output, history, log lists, log files, preferences and Lua hosts are checked
 * afterwards. Most cases share a fixture that sets up temporary folders and a runtime, then
 * compares the output before and after a run to see what that run added. Log entries arrive either
 * by a direct callback or through capture, which needs a frame step to deliver them. The cases
 * count on a console that starts with no output, history or entries, so the fixture builds its
 * runtime anew for each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ThreadPool.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "startup/devtools/CommandAttribute.h"
#include "startup/devtools/Console.h"
#include "startup/devtools/ConsoleServer.h"
#include "tests/startup/devtools/LogWindowFixture.h"
#include "tests/support/EngineScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;

// The text of an output line after its "date : " stamp.
std::string Body(const std::string& line) {
    // Only the first separator is cut, so "T : a : b" gives "a : b" and a message may hold " : "
    // itself. The 3 is the length of the separator; a line without one comes back whole.
    const std::size_t at = line.find(" : ");
    return at == std::string::npos ? line : line.substr(at + 3);
}

// The runtime is built from the options in the constructor's initializer list, so the test body
// starts with the folders in place and the runtime running.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : rt(Options(folder)) {}

    // Static because it runs while the fixture is still under construction; it may use nothing but
    // the folder passed in, which is already built by then. The directories are created here so
    // that they exist before the runtime receives their paths.
    static engine::RuntimeOptions Options(const test_support::TempFolder& folder) {
        engine::RuntimeOptions o;
        o.app.persistentDataPath = folder / "persistent";
        o.app.temporaryCachePath = folder / "cache";
        o.app.streamingAssetsPath = folder / "shipped";
        for (const auto& p : {o.app.persistentDataPath, o.app.temporaryCachePath, o.app.streamingAssetsPath})
            fs::create_directories(p);
        return o;
    }

    Console& console() { return Console::Instance(); }

    // The output lines, stamps removed.
    std::vector<std::string> Lines() {
        // A local copy, so cutting the stamps leaves the console's own lines as they are.
        std::vector<std::string> lines = console().OutputLines();
        for (std::string& l : lines) l = Body(l);
        return lines;
    }
    // What a run of lines added to the output.
    std::vector<std::string> Output(const std::vector<std::string>& lines) {
        // The new lines are found by count, not by content. That works while the output stays
        // below its cap: once old lines drop off the front, the earlier count points too far in
        // and the result comes back short.
        const std::size_t before = Lines().size();
        for (const std::string& l : lines) console().Run(l);
        std::vector<std::string> all = Lines();
        // A run can shrink the output. With 5 lines before and 0 after `clear`, min(5, 0) puts the
        // start at 0 and the result is empty, where a start of 5 would lie past the end.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()};
    }
    // The vector is spelled out so that the call picks the overload above; passing the plain
    // string would call this one again without end.
    std::vector<std::string> Output(const std::string& line) { return Output(std::vector<std::string>{line}); }

    // Declaration order matters for these three: members are built top down and destroyed bottom
    // up. The capture is there before the runtime starts, the folder exists when the options read
    // it, and both outlive the runtime.
    test_support::LogCapture log;
    test_support::TempFolder folder{"console"};
    engine::Runtime rt;
};

// ---- output, history, lookup ----

TEST_F(ConsoleTest, OutputKeepsThe300LatestLinesAndHistoryThe50LatestRuns) {
    for (int i = 1; i <= 301; ++i) console().Log("line " + std::to_string(i));
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), Console::MAX_LINES);
    EXPECT_EQ(lines.front(), "line 2");
    EXPECT_EQ(lines.back(), "line 301");

    // Of 55 runs the last 50 stay, which are 6 to 55. Index 0 is the newest, so index 49 is
    // "nothing6"; an index past the end or below zero yields an empty string rather than an error.
    // Unknown commands enter the history too.
    for (int i = 1; i <= 55; ++i) console().Run("nothing" + std::to_string(i));
    EXPECT_EQ(console().History().size(), Console::MAX_HISTORY);
    EXPECT_EQ(console().PreviousCommand(0), "nothing55");
    EXPECT_EQ(console().PreviousCommand(49), "nothing6");
    EXPECT_EQ(console().PreviousCommand(50), "");
    EXPECT_EQ(console().PreviousCommand(60), "");
    EXPECT_EQ(console().PreviousCommand(-1), "");
}

TEST_F(ConsoleTest, LinesEchoRunAndReportUnknownCommands) {
    // An empty line is dropped before the echo, so it reaches neither the output nor the history.
    EXPECT_EQ(Output(""), std::vector<std::string>{});
    EXPECT_TRUE(console().History().empty());
    EXPECT_EQ(Output("frobnicate now"), (std::vector<std::string>{"> frobnicate now", "command not found"}));
    // Lookup ignores letter case.
    const std::vector<std::string> help = Output("HELP");
    // Two lines, the echo and the whole help text: the listing is a single output line with line
    // breaks inside, which is why the entries below are searched for with a leading "\n".
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[1].rfind("Commands:", 0), 0u);
    EXPECT_NE(help[1].find("\nclear : clears console output"), std::string::npos);
    EXPECT_NE(help[1].find("\nlog : print engine log with line n, with '-f' to enter log auto-print mode"),
              std::string::npos);
    EXPECT_NE(help[1].find("\ngetsfile : get file from Streaming directory, the file would be copied into "
                           "persistent path first"),
              std::string::npos);
    EXPECT_NE(help[1].find("<span class='Help'>"), std::string::npos);
    EXPECT_LT(help[1].find("\nas : "), help[1].find("\nclear : ")); // name order
}

TEST_F(ConsoleTest, PreferenceCommandsKeepTheLetterCaseOfTheirArguments) {
    struct Step {
        std::string line;
        std::vector<std::string> out;
    };
    // The steps run in order against one store and depend on each other: a key added by `as` is
    // what a later `lp` finds, and `cp` makes the last `lp Key` fail although the same line
    // succeeded before. Command names match in any letter case, while keys and values keep theirs.
    // Quotes group words and are not stored.
    const std::vector<Step> steps = {
        {"lp", {"> lp", "    need a key for inspecting"}},
        {"lp Missing", {"> lp Missing", "    has not a key: Missing"}},
        {"as Key", {"> as Key", "    need a key & value for inspecting"}},
        {"AS Key Value", {"> AS Key Value", "    added Key = Value"}},
        {"as \"two words\" \"a b c\"", {"> as \"two words\" \"a b c\"", "    added two words = a b c"}},
        {"lp Key", {"> lp Key", "    Key = Value"}},
        {"lp \"two words\"", {"> lp \"two words\"", "    two words = a b c"}},
        {"cp", {"> cp", "    Deleted All"}},
        {"lp Key", {"> lp Key", "    has not a key: Key"}},
    };
    for (const Step& s : steps) EXPECT_EQ(Output(s.line), s.out) << s.line;
    // Asks the preference store itself, so the deletion is proved beyond the console's own answer.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Key"));
}

TEST_F(ConsoleTest, ClearEmptiesTheOutputAndTheLogListsButNotTheHistory) {
    console().LogCallback("kept?", "", LogType::Log);
    console().Run("help");
    console().Run("clear");
    // The echo "> clear" is gone as well, because the echo is written before the command runs and
    // empties the output.
    EXPECT_EQ(console().Output(), "");
    EXPECT_TRUE(console().EngineLog().empty());
    EXPECT_TRUE(console().EngineLogAll().empty());
    EXPECT_EQ(console().PreviousCommand(0), "clear");
    EXPECT_EQ(console().PreviousCommand(1), "help");
}

// ---- declarations ----

TEST(ConsoleDeclarationTest, BadDeclarationsAreSkippedWithTheirErrors) {
    test_support::LogCapture log;
    engine::Runtime rt;
    int ran = 0;
    std::vector<std::string> seen;
    // All declarations are made before this runtime's first Console::Instance() call, and the
    // errors are expected as soon as that call has returned. A callback is accepted when it
    // returns nothing and takes either no arguments or the list of words.
    auto& registry = CommandAttributeRegistry::Instance();
    registry.Declare(CommandDeclaration::Of("Tools", "Answer", "answer", "answers", false, [] { return 42; }));
    registry.Declare(CommandDeclaration::Of("Tools", "Pair", "pair", "takes two", false, [](int, int) {}));
    registry.Declare(CommandDeclaration::Of("Tools", "Nameless", "", "no name", false, [] {}));
    registry.Declare(CommandDeclaration::Of("Tools", "Ping", "net ping", "pings", false, [&] { ++ran; }));
    registry.Declare(CommandDeclaration::Of("Tools", "Echo", "net echo", "echoes", false,
                                            [&](const std::vector<std::string>& a) { seen = a; }));
    Console& console = Console::Instance();
    // One error for each rejected declaration, in declaration order: Answer returns a value, Pair
    // takes two ints and Nameless has an empty command. The two `net` commands are accepted and
    // cause no error.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Method Tools.Answer takes the wrong arguments for a console command.",
                                "Method Tools.Pair takes the wrong arguments for a console command.",
                                "Method Tools.Nameless needs a valid command name.",
                            }));
    // A command name may span several words and matches in any letter case. Ping's callback takes
    // no arguments, so the extra words are dropped and it still runs once.
    console.Run("NET PING extra words");
    console.Run("net echo One \"Two Three\"");
    EXPECT_EQ(ran, 1);
    // The arguments start after the two command words, keep their letter case and lose their
    // quotes.
    EXPECT_EQ(seen, (std::vector<std::string>{"One", "Two Three"}));

    // Caught by hand because the message is checked too; FAIL() ends the test if nothing is
    // thrown.
    try {
        console.RegisterCommand("", "none", [](const std::vector<std::string>&) {}, false);
        FAIL() << "an empty command was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Command String cannot be empty");
    }
}

TEST(ConsoleWordsTest, PlainLinesSplitAtSpacesOutsideDoubleQuotes) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    // Runs of spaces count as one separator, and "" yields an empty word rather than none. A quote
    // groups text only at the start of a word: in a"b c" it is dropped and the space still splits,
    // giving ab and c. An unclosed quote keeps what follows it, and a blank line has no words.
    const std::vector<Case> cases = {
        {"as  key   value", {"as", "key", "value"}},
        {"as \"a key\" \"\"", {"as", "a key", ""}},
        {"as a\"b c\"", {"as", "ab", "c"}},
        {"as \"open", {"as", "open"}},
        {"  ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandTree::SplitWords(c.line), c.words) << c.line;
}

// ---- log capture ----

TEST_F(ConsoleTest, LogShowsTheOldestEntriesAskedForUpTo300) {
    for (int i = 1; i <= 12; ++i) console().LogCallback("entry " + std::to_string(i), "", LogType::Log);
    // One echo plus five entries, counted from the oldest: `log 5` shows entries 1 to 5, not 8 to
    // 12.
    std::vector<std::string> five = Output("log 5");
    ASSERT_EQ(five.size(), 6u);
    // The line break in the search text keeps "entry 1" from also matching "entry 10", "entry 11"
    // or "entry 12".
    EXPECT_NE(five[1].find("entry 1\n"), std::string::npos);
    EXPECT_NE(five[5].find("entry 5\n"), std::string::npos);
    // Without a number, or with a word that is not one, `log` falls back to a default of 20
    // entries. Only 12 exist here, so all of them show; the default itself is visible below, once
    // 300 are stored.
    EXPECT_EQ(Output("log").size(), 1u + 12u);
    EXPECT_EQ(Output("log many").size(), 1u + 12u);

    // Asking for more than 300 adds the notice between the echo and the entries, hence 2 + 12
    // lines.
    const std::vector<std::string> notice = Output("log 500");
    ASSERT_EQ(notice.size(), 2u + 12u);
    EXPECT_EQ(notice[1], "Only support 300 lines log, wanna more please download log");

    // This brings the total to 330 entries, of which the list keeps 300: numbers 31 to 330.
    for (int i = 13; i <= 330; ++i) console().LogCallback("entry " + std::to_string(i), "", LogType::Log);
    EXPECT_EQ(console().EngineLog().size(), Console::MAX_LOG_ENTRIES);
    EXPECT_EQ(Output("log").size(), 1u + 20u);
    // The command line and the notice scroll out of the 300-line output behind the 300 entries.
    console().Run("log 500");
    // Read through Lines() because Output() skips as many lines as there were before the run,
    // which would cut off the first entries now that the cap has dropped old lines. The run adds 1
    // + 1 + 300 lines, and the cap of 300 leaves just the entries.
    const std::vector<std::string> most = Lines();
    ASSERT_EQ(most.size(), Console::MAX_LINES);
    EXPECT_NE(most.front().find("entry 31\n"), std::string::npos); // the oldest kept
    EXPECT_NE(most.back().find("entry 330\n"), std::string::npos);
}

TEST_F(ConsoleTest, EachKindGoesToItsListAndFileAndAllToTheAllList) {
    console().LogCallback("plain", "at a()", LogType::Log);
    console().LogCallback("careful", "at b()", LogType::Warning);
    console().LogCallback("broken <b>&", "at c()", LogType::Error);
    console().LogCallback("asserted", "at d()", LogType::Assert);
    console().LogCallback("thrown", "at e()", LogType::Exception);

    ASSERT_EQ(console().EngineLog().size(), 1u);
    // An entry of kind Log is stored without its stack and without a closing tag, unlike the
    // warnings and errors below.
    EXPECT_EQ(Body(console().EngineLog()[0].substr(1)), "plain\n"); // the message alone
    ASSERT_EQ(console().EngineLogWarnings().size(), 1u);
    EXPECT_NE(console().EngineLogWarnings()[0].find("<span class='Warning'>careful\nat b()</span>"),
              std::string::npos);
    // Error, Assert and Exception share the error list, in arrival order, so index 2 is the
    // exception. Each entry carries a span with a class, and message text is escaped so that
    // "<b>&" cannot act as markup.
    ASSERT_EQ(console().EngineLogErrors().size(), 3u);
    EXPECT_NE(console().EngineLogErrors()[0].find("<span class='Error'>broken &lt;b&gt;&amp;\nat c()</span>"),
              std::string::npos);
    EXPECT_NE(console().EngineLogErrors()[2].find("<span class='Exception'>"), std::string::npos);
    EXPECT_EQ(console().EngineLogAll().size(), 5u);

    // Removes the four characters of ".log". What is left includes the time stamp, so the other
    // three paths must carry the same stamp and differ just by suffix.
    const std::string base = console().LogFilePath().substr(0, console().LogFilePath().size() - 4);
    const std::string name = fs::path(console().LogFilePath()).filename().string();
    EXPECT_EQ(name.rfind("Engine_", 0), 0u);
    // Compares lengths, since the digits change with each run. The length is constant only if
    // every part of the date and time is padded with zeros.
    EXPECT_EQ(name.size(), std::string("Engine_2026_12_28_01_02_03.log").size()) << name;
    EXPECT_EQ(fs::path(base).parent_path(), fs::path(engine::Application::persistentDataPath()));
    EXPECT_EQ(console().LogErrorFilePath(), base + "_error.log");
    EXPECT_EQ(console().LogAllFilePath(), base + "_all.log");
    EXPECT_EQ(console().LogWarningFilePath(), base + "_warning.log");
    // A file that cannot be read turns into "<missing>", so a failed search reports readable text
    // and no empty optional is dereferenced.
    const auto text = [](const std::string& p) { return engine::AtomicFile::Read(p).value_or("<missing>"); };
    EXPECT_NE(text(console().LogFilePath()).find(" : plain\n"), std::string::npos);
    EXPECT_EQ(text(console().LogFilePath()).find("careful"), std::string::npos);
    EXPECT_NE(text(console().LogWarningFilePath()).find("careful"), std::string::npos);
    EXPECT_NE(text(console().LogErrorFilePath()).find("asserted"), std::string::npos);
    const std::string all = text(console().LogAllFilePath());
    // The combined file keeps the order of arrival across kinds.
    EXPECT_LT(all.find("plain"), all.find("thrown"));
}

TEST_F(ConsoleTest, LogFilesStopGrowingAtTheirCap) {
    const std::string big(1024 * 1024, 'x');
    // Two messages more than the cap has whole mebibytes, so the cap is crossed whatever its
    // value.
    const int count = static_cast<int>(Console::MAX_LOG_FILE_BYTES / big.size()) + 2;
    for (int i = 0; i < count; ++i) console().LogCallback(big, "", LogType::Log);
    const auto size = fs::file_size(console().LogFilePath());
    // The 200 bytes leave room for stamps and the closing "size limit" line. The lower bound
    // allows for one message less than the cap, because a message that no longer fits is left out
    // whole and not cut.
    EXPECT_LE(size, Console::MAX_LOG_FILE_BYTES + 200);
    EXPECT_GT(size, Console::MAX_LOG_FILE_BYTES - big.size() - 200);
    EXPECT_NE(engine::AtomicFile::Read(console().LogFilePath())->find("size limit"), std::string::npos);
    EXPECT_EQ(console().EngineLog().size(), static_cast<std::size_t>(count)); // memory keeps its own cap
}

TEST_F(ConsoleTest, OutputShowsFilteredMessagesExceptionsAndEverythingWhileTailing) {
    console().LUA_FILTER_KEY = "LUA:";
    struct Case {
        std::string message, stack;
        LogType type;
        bool shown;
    };
    // The key counts in the message or in the stack. Apart from it, the lower-case word
    // "exception" decides, again in either place, and the log type does not: "Exception raised" of
    // type Exception stays hidden with stack "s" but shows once the stack holds
    // "System.exception".
    const std::vector<Case> cases = {
        {"LUA: hello", "s", LogType::Log, true},
        {"plain", "at LUA: f()", LogType::Warning, true},
        {"plain", "s", LogType::Log, false},
        {"Exception raised", "s", LogType::Exception, false},
        {"Exception raised", "System.exception at f()", LogType::Exception, true},
        {"an exception here", "s", LogType::Error, true},
    };
    for (const Case& c : cases) {
        const std::size_t before = Lines().size();
        console().LogCallback(c.message, c.stack, c.type);
        EXPECT_EQ(Lines().size() - before, c.shown ? 1u : 0u) << c.message << " / " << c.stack;
    }
    EXPECT_EQ(Lines().back(), "<span class='Error'>an exception here\ns</span>");

    console().LUA_FILTER_KEY.clear();
    EXPECT_EQ(Output("log -f"), (std::vector<std::string>{"> log -f", ">>>>>>> LOG <<<<<<<"}));
    EXPECT_EQ(console().CurrentState(), Console::STATE_TAIL);
    // This message has neither the filter key nor the word "exception", so it appears because of
    // the tail mode.
    console().LogCallback("quiet", "s", LogType::Log);
    EXPECT_EQ(Lines().back(), "<span class='Log'>quiet\ns</span>");
    // Every line runs as `log`; only a leading "log " goes.
    EXPECT_EQ(Output("log 1").size(), 2u);
    EXPECT_EQ(Output("1").size(), 2u);
    EXPECT_EQ(Output("exit"), (std::vector<std::string>{"> exit", ">>>>>>> LOG EXIT <<<<<<<"}));
    EXPECT_EQ(console().CurrentState(), Console::STATE_NONE);
}

TEST_F(ConsoleTest, CaptureTakesMessagesFromAnyThreadOnTheMainThread) {
    // With capture on, engine log messages enter the same lists that LogCallback fills, but they
    // are queued until a frame step. A check made before the next Step would find nothing.
    console().SetLogCapture(true);
    rt.Step(1.0f / 60);
    engine::Log::Warning("from the main thread");
    LogFromPoolThread(LogType::Error, "from a pool thread");
    EXPECT_TRUE(console().EngineLogAll().empty()); // delivered with the next frame
    rt.Step(1.0f / 60);
    ASSERT_EQ(console().EngineLogWarnings().size(), 1u);
    ASSERT_EQ(console().EngineLogErrors().size(), 1u);
    EXPECT_NE(console().EngineLogErrors()[0].find("from a pool thread"), std::string::npos);
    // A message without a stack of its own gets the stack of where it was received.
    EXPECT_EQ(console().EngineLogErrors()[0].find("from a pool thread\n</span>"), std::string::npos);

    // Turning the capture off has to hold for later frames too, so another Step runs before the
    // count is compared.
    console().SetLogCapture(false);
    engine::Log::Warning("after the capture");
    rt.Step(1.0f / 60);
    EXPECT_EQ(console().EngineLogWarnings().size(), 1u);
}

TEST_F(ConsoleTest, OutputAndListsAreSharedSafelyWithARequestThread) {
    // Tells the main thread to stop logging once the request thread has finished its 200 rounds,
    // so both work on the console for that whole time.
    std::atomic<bool> stop{false};
    Console& shared = console();
    std::thread requests([&] {
        for (int i = 0; i < 200; ++i) {
            // Every twentieth round clears, so the output and the lists shrink while the other
            // thread is adding to them.
            shared.Run(i % 20 == 0 ? "clear" : "log 3");
            (void)shared.Output();
            (void)shared.PreviousCommand(0);
            (void)shared.Complete("lo");
        }
        stop = true;
    });
    int n = 0;
    while (!stop) shared.LogCallback("entry " + std::to_string(n++), "s", LogType::Warning);
    // Joined before the checks, so the final state is stable and the thread no longer uses the
    // captured locals.
    requests.join();
    EXPECT_LE(Lines().size(), Console::MAX_LINES);
    // The last round is i = 199, and 199 % 20 is 19, so the newest history entry is "log 3" and
    // not "clear".
    EXPECT_EQ(console().PreviousCommand(0), "log 3");
}

// ---- completion ----

TEST_F(ConsoleTest, CompletionFinishesOneCandidateAndListsSeveral) {
    console().RegisterCommand("net ping", "pings", [](const std::vector<std::string>&) {}, false);
    console().RegisterCommand("net stat", "stats", [](const std::vector<std::string>&) {}, false);
    struct Case {
        std::string typed, answer;
        std::vector<std::string> listed;
    };
    // A single match is returned in its registered spelling with a space after it, ready for
    // arguments. Several matches return the typed text and list the candidates. "log" is already a
    // full command, so nothing is listed although loga, loge and logw start with it. Unmatched
    // text such as "zz" comes back as typed, but with an unknown first word, as in "foo bar", the
    // answer is empty.
    const std::vector<Case> cases = {
        {"he", "help ", {}},
        {"HE", "help ", {}},
        {"lo", "lo", {"> lo", "log", "loga", "loge", "logw"}},
        {"log", "log", {}},
        {"zz", "zz", {}},
        {"net", "net", {"> net", "net ping", "net stat"}},
        {"net p", "net ping ", {}},
        {"net s", "net stat ", {}},
        {"foo bar", "", {}},
    };
    for (const Case& c : cases) {
        const std::size_t before = Lines().size();
        EXPECT_EQ(console().Complete(c.typed), c.answer) << c.typed;
        const std::vector<std::string> all = Lines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.listed)
            << c.typed;
    }
}

// ---- Lua prompts ----

TEST_F(ConsoleTest, LuaPromptsNeedBothRunnersAndExitAlwaysLeaves) {
    EXPECT_EQ(Output("lua"), (std::vector<std::string>{"> lua", "Lua callback not registered"}));
    EXPECT_EQ(console().CurrentState(), Console::STATE_NONE);
    // The runner for `luam` comes first and the one for `lua` second. With just the second set,
    // `luam` is refused and the state does not change.
    console().SetLuaRunners({}, [](const std::string&) { return std::string(); });
    EXPECT_EQ(Output("luam"), (std::vector<std::string>{"> luam", "Lua main callback not registered"}));
    EXPECT_EQ(console().CurrentState(), Console::STATE_NONE);
    // Still plain: the next line is a command of its own.
    EXPECT_EQ(Output("exit"), (std::vector<std::string>{"> exit", "command not found"}));
}

TEST_F(ConsoleTest, PromptLinesReachTheirHostUnchanged) {
    std::vector<std::string> sub, main;
    console().SetLuaRunners([&](const std::string& t) { main.push_back(t); return std::string(); },
                            [&](const std::string& t) { sub.push_back(t); return std::string(); });

    EXPECT_EQ(Output("lua")[1], ">>>>> lua <<<<<");
    EXPECT_EQ(console().CurrentState(), Console::STATE_LUA);
    // Opening the prompt already sends LUA_GLOBAL to the host, before any typed line, so the
    // recorder holds one text at this point.
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0], Console::LUA_GLOBAL);

    // Pairs of typed line and text expected at the host. Just a leading "lua " is removed; the
    // same letters inside strings, double spaces, quotes and Lua comments arrive untouched. "EXIT
    // = 1" is passed on because leaving takes a line that is nothing but the word.
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"x = 'lua is here'", "x = 'lua is here'"},
        {"lua y = \"lua \" .. 'lua '", "y = \"lua \" .. 'lua '"},
        {"print(\"a  b\")   -- \"quoted\"", "print(\"a  b\")   -- \"quoted\""},
        {"EXIT = 1", "EXIT = 1"},
    };
    for (const auto& [line, reaches] : typed) {
        const std::vector<std::string> out = Output(line);
        EXPECT_EQ(out.back(), "DOString: " + reaches);
        EXPECT_EQ(sub.back(), reaches);
    }
    // The word that leaves a prompt matches in any letter case.
    EXPECT_EQ(Output("EXIT"), (std::vector<std::string>{"> EXIT", ">>>>> exit lua <<<<<"}));
    EXPECT_EQ(console().CurrentState(), Console::STATE_NONE);

    Output("luam");
    EXPECT_EQ(console().CurrentState(), Console::STATE_LUA_MAIN);
    Output("lua z = 'log lua '");
    EXPECT_EQ(main.back(), "z = 'log lua '");
    // A prompt command typed inside the other prompt is Lua text for the host.
    Output("lua");
    EXPECT_EQ(main.back(), "lua");
    EXPECT_EQ(Output("exit").back(), ">>>>> exit lua main <<<<<");
    // The setup text plus the four typed lines, so nothing entered at the `luam` prompt reached
    // the other host.
    EXPECT_EQ(sub.size(), 1u + typed.size());
}

TEST_F(ConsoleTest, AFailingRunnerIsOutputWithMessageAndStack) {
    console().SetLuaRunners([](const std::string&) -> std::string { throw std::runtime_error("main broke"); },
                            [](const std::string& t) -> std::string {
                                // Lets the setup text pass so that the prompt opens, then fails on
                                // every typed line.
                                if (t == Console::LUA_GLOBAL) return "";
                                throw engine::LuaError("[string] attempt to call nil", "stack traceback:\n\tf()");
                            });
    Output("lua");
    // Message and stack are joined by a line break into one output line. The failure does not
    // close the prompt, as the state check after it shows.
    EXPECT_EQ(Output("nothing()").back(), "[string] attempt to call nil\nstack traceback:\n\tf()");
    EXPECT_EQ(console().CurrentState(), Console::STATE_LUA);
    Output("exit");
    // An ordinary exception has no Lua stack, so its message stands alone.
    EXPECT_EQ(Output("luam").back(), "main broke");
}

TEST_F(ConsoleTest, TheBuiltInLuaHelpersRunInARealInterpreter) {
    test_support::EngineScript sub, main;
    ASSERT_TRUE(sub.Registered());
    // Adapts an interpreter to the runner signature: a failed result is rethrown as LuaError, the
    // form from which the console prints message and stack. The returned lambda holds the host by
    // reference, so the host must exist whenever a prompt line runs.
    const auto runner = [](test_support::EngineScript& host) {
        return [&host](const std::string& text) {
            engine::LuaCallResult r = host.state.DoString(text, "console");
            if (!r.ok) throw engine::LuaError(r.error, r.traceback);
            return std::string();
        };
    };
    console().SetLuaRunners(runner(main), runner(sub));
    engine::SceneObject::Create("Hero");
    // Inactive on purpose: find() must give nil for it, and all() must count 1 and not 2.
    engine::SceneObject::Create("Villain")->SetActive(false);

    Output("lua");
    Output("hero = find('Hero'); missing = find('Villain'); list = all()");
    // Runs directly in the same interpreter, where the globals set by the prompt line are still
    // present.
    EXPECT_TRUE(sub.Run("assert(hero.name == 'Hero'); assert(missing == nil)"));
    EXPECT_TRUE(sub.Run("assert(list.Count == 1 and list[0].name == 'Hero')"));
    // findInList takes the list from all() as well as a plain Lua table, and passes over entries
    // that are not objects, such as 1 and 'a'.
    EXPECT_TRUE(sub.Run("assert(findInList(list, 'Hero') == hero); assert(findInList({1, 'a', hero}, 'Hero') == hero)"));
    EXPECT_TRUE(sub.Run("assert(findInList({1, 'a'}, 'Hero') == nil)"));
    EXPECT_TRUE(sub.Run("printList(list); printList({1, 'a'}); help()"));
    // The two prompts have separate interpreters, so a global set in one is absent from the other.
    EXPECT_FALSE(main.Has("hero"));
    Output("exit");

    Output("luam");
    Output("lua found = find('Hero') ~= nil");
    EXPECT_TRUE(main.Run("assert(found == true)"));
}

// ---- files ----

TEST_F(ConsoleTest, DirectoryListingsShowSizesAndSkipMetaAndIgnoredPaths) {
    const fs::path root = engine::Application::persistentDataPath();
    test_support::WriteFile(root / "a.txt", std::string(1536, 'a'));
    test_support::WriteFile(root / "a.txt.meta", "m");
    test_support::WriteFile(root / "Sub" / "b.bin", std::string(1024 * 1024, 'b'));
    const std::vector<std::string> all = Output("pdirs");
    // Sizes are in KB with two decimals and padded with dashes to ten characters: 1536 / 1024
    // gives "1.50" behind six dashes, and one mebibyte gives "1024.00" behind three. Files in
    // subfolders come before those of the folder itself, and the .meta file is missing from the
    // list.
    EXPECT_EQ(all, (std::vector<std::string>{"> pdirs", "---1024.00KB - " + (root / "Sub" / "b.bin").string(),
                                             "------1.50KB - " + (root / "a.txt").string()}));
    // Compared with the lower-cased path, so an argument in capitals ignores nothing.
    EXPECT_EQ(Output("pdirs sub").size(), 2u);
    // "sub" leaves the echo and a.txt, two lines, while "SUB" leaves both files in, three lines.
    EXPECT_EQ(Output("pdirs SUB").size(), 3u);
    EXPECT_EQ(Output("tdirs"), std::vector<std::string>{"> tdirs"});
}

TEST_F(ConsoleTest, FileLinksPointAtTheDownloadRoute) {
    const fs::path persistent = engine::Application::persistentDataPath();
    const fs::path shipped = engine::Application::streamingAssetsPath();
    test_support::WriteFile(persistent / "Saves" / "Slot1.json", "{}");
    // Also matches "words", so the single link expected below shows that .meta files are passed
    // over.
    test_support::WriteFile(shipped / "data" / "words.txt.meta", "meta");
    test_support::WriteFile(shipped / "data" / "words.txt", "hello");
    const std::string prefix = "-> http://" + ConsoleServer::IP() + ":" + std::to_string(ConsoleServer::Port()) +
                               "/download/";
    EXPECT_EQ(Output("getpfile"), (std::vector<std::string>{"> getpfile", "A file path should be given!"}));
    // The search ignores letter case, but the link keeps the file's own spelling and is relative
    // to the persistent folder.
    EXPECT_EQ(Output("getpfile SLOT1"), (std::vector<std::string>{"> getpfile SLOT1", prefix + "Saves/Slot1.json"}));
    EXPECT_EQ(Output("gettfile nothing"), std::vector<std::string>{"> gettfile nothing"});
    EXPECT_EQ(Output("getsfile words"), (std::vector<std::string>{"> getsfile words", prefix + "data/words.txt"}));
    // The copy keeps its subfolder, which is why the link for a shipped file can use the same
    // route as one for a persistent file.
    EXPECT_EQ(engine::AtomicFile::Read(persistent / "data" / "words.txt").value_or(""), "hello");
}

} // namespace
