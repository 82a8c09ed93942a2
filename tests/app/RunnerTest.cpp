// The runner as a user meets it: its options, the messages of a bad data folder, the capture and its summary.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Runner.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Checks the runner at its two entry points, both called inside the test process. The option tests
// pass a list of words through Parse to ParseRunnerOptions and look at the result, the filled
// options and the error text. The run tests lay out a small data folder, adjust the options, call
// RunApp with string streams and then check the exit code, both streams and the files left behind.
// Folder and options must be set before Run, which clears the streams so that they hold the latest
// run alone.
struct Parsed {
    bool ok = false;
    RunnerOptions options;
    std::string error;
};

// Builds the argument list as main would get it, with a program name in front. The pointers are
// taken after that insert, since inserting may move the strings, and they point into the by-value
// copy of args, which outlives the call. The list has no closing null, so the count is what bounds
// it.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "runner");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    p.ok = ParseRunnerOptions(static_cast<int>(argv.size()), argv.data(), p.options, &p.error);
    return p;
}

struct BadOption {
    const char* name;
    std::vector<std::string> args;
    const char* errorPart;
};

// Makes gtest show a failing row by its name rather than as a byte dump.
void PrintTo(const BadOption& option, std::ostream* os) { *os << option.name; }

class RunnerBadOptionTest : public testing::TestWithParam<BadOption> {};

TEST_P(RunnerBadOptionTest, IsRefusedWithItsReason) {
    Parsed p = Parse(GetParam().args);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(GetParam().errorPart), std::string::npos) << p.error;
}

// The rows probe the edges of each value. 10000001 is one past the largest frame count, which the
// test below accepts, and the twenty nines do not fit 64 bits, yet both must be answered with the
// limit itself. A hex number, a leading space and a unit after the digits are forms that the C
// number functions would take at least in part, so the whole text has to be checked. Row names
// become part of the test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Runner, RunnerBadOptionTest,
    testing::Values(BadOption{"FractionalFrames", {"--frames", "1.7"}, "whole number from 0 to 10000000"},
                    BadOption{"HexFrames", {"--frames", "0x10"}, "whole number from 0 to 10000000, not '0x10'"},
                    BadOption{"NegativeFrames", {"--frames", "-1"}, "whole number"},
                    BadOption{"EmptyFrames", {"--frames", ""}, "whole number"},
                    BadOption{"TooManyFrames", {"--frames", "10000001"}, "10000000"},
                    BadOption{"FramesOverflow", {"--frames", "99999999999999999999"}, "10000000"},
                    BadOption{"FramesWithSpace", {"--frames", " 5"}, "whole number"},
                    BadOption{"HexSeconds", {"--seconds", "0x10"}, "--seconds needs a number from 0 to"},
                    BadOption{"NegativeSeconds", {"--seconds", "-2"}, "--seconds needs a number"},
                    BadOption{"TooManySeconds", {"--seconds", "1e9"}, "--seconds needs a number"},
                    BadOption{"MissingValue", {"--frames"}, "--frames needs a value"},
                    BadOption{"ServerWithoutScheme", {"--server", "127.0.0.1:80"}, "--server needs an http:// or https://"},
                    BadOption{"ServerAsFile", {"--server", "file:///etc"}, "not 'file:///etc'"},
                    BadOption{"NegativeSpeed", {"--speed", "-1"}, "--speed needs a number from 0"},
                    BadOption{"SpeedWithUnit", {"--speed", "2x"}, "--speed needs a number"},
                    BadOption{"UnknownOption", {"--fast"}, "unknown option '--fast'"},
                    BadOption{"FractionalSeed", {"--seed", "1.5"}, "--seed needs a whole number"},
                    BadOption{"SeedOverflow", {"--seed", "99999999999"}, "--seed needs a whole number (32-bit)"},
                    BadOption{"EmptyGame", {"--game", ""}, "--game needs a game name"},
                    BadOption{"MissingInput", {"--input"}, "--input needs a value"}),
    [](const testing::TestParamInfo<BadOption>& info) { return std::string(info.param.name); });

TEST(RunnerOptionsTest, ReadsWholeFramesSecondsAndFolders) {
    Parsed p = Parse({"--frames", "10000000", "--data", "d", "--capture", "shot.png", "--persistent", "p"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.frames, 10000000);
    EXPECT_EQ(p.options.dataFolder, "d");
    EXPECT_EQ(p.options.capture, "shot.png");
    EXPECT_EQ(p.options.persistentFolder, "p");

    // Zero is the lower end of the range and a valid count, not a missing value.
    p = Parse({"--frames", "0"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.frames, 0);

    p = Parse({"--seconds", "1.5"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_DOUBLE_EQ(p.options.seconds, 1.5);

    // The server's address is kept without its trailing slashes; speed 0 runs unpaced.
    p = Parse({"--server", "http://127.0.0.1:8080//", "--speed", "0"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.server, "http://127.0.0.1:8080");
    EXPECT_EQ(p.options.speed, 0);
    // Without the option the speed is 20, so the 0 above can come only from the argument.
    EXPECT_EQ(Parse({}).options.speed, 20);

    p = Parse({"--seed", "-7", "--game", "Boutique", "--input", "session.json"});
    ASSERT_TRUE(p.ok) << p.error;
    // The flag, not the number, tells whether a seed was given; negative seeds are valid, so no
    // value is free to mean none.
    EXPECT_TRUE(p.options.seeded);
    EXPECT_EQ(p.options.seed, -7);
    EXPECT_EQ(p.options.game, "Boutique");
    EXPECT_EQ(p.options.input, "session.json");
    EXPECT_FALSE(Parse({}).options.seeded);
}

// A data folder in a scratch folder; the runner is started there, as a user would.
class RunnerRunTest : public testing::Test {
protected:
    // m_previous takes the working folder in the initialiser list, before the body changes it. The
    // working folder belongs to the whole process, so it has to be put back for the tests that
    // follow. Two frames are enough for a summary and a capture.
    RunnerRunTest() : m_previous(fs::current_path()) {
        fs::current_path(m_folder.Path());
        m_options.dataFolder = m_folder / "data";
        m_options.persistentFolder = m_folder / "persistent";
        m_options.cacheFolder = m_folder / "cache";
        m_options.frames = 2;
    }
    // Runs before the members are destroyed, so the process has already left the scratch folder
    // when m_folder goes.
    ~RunnerRunTest() override { fs::current_path(m_previous); }

    // With launch left empty just the manifest is written, which gives a manifest naming a scene
    // that has no file.
    void WriteApp(const std::string& manifest, const std::string& launch = "") {
        test_support::WriteFile(m_options.dataFolder / "app.json", manifest);
        if (!launch.empty()) test_support::WriteFile(m_options.dataFolder / "scenes" / "Launch.scene", launch);
    }
    // Emptying both streams first keeps the text of an earlier run from satisfying a check when a
    // test runs several times.
    int Run() {
        m_out.str("");
        m_err.str("");
        return RunApp(m_options, m_out, m_err);
    }

    test_support::TempFolder m_folder{"runner"};
    fs::path m_previous;
    RunnerOptions m_options;
    std::ostringstream m_out, m_err;
};

constexpr const char* APP_JSON = R"({"launchScene": "Launch", "scenes": ["Launch"]})";
constexpr const char* SCENE = R"({"name": "Launch", "objects": [{"name": "Main Camera", "tag": "MainCamera",
    "components": [{"type": "Transform"}, {"type": "Camera", "fields": {"orthographic": true}}]}]})";

TEST_F(RunnerRunTest, CaptureIsRelativeToTheWorkingFolderAndNamedInTheSummary) {
    WriteApp(APP_JSON, SCENE);
    m_options.capture = "out.png";
    ASSERT_EQ(Run(), 0) << m_err.str();
    // Resolved against the current folder, which the fixture has set to the scratch folder; the
    // summary must print this full path although the option was relative.
    fs::path written = fs::absolute("out.png");
    EXPECT_TRUE(fs::is_regular_file(written));
    EXPECT_FALSE(fs::exists(m_options.persistentFolder / "out.png"));
    EXPECT_NE(m_out.str().find("capture saved to '" + written.string() + "'"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("ran 2 frames"), std::string::npos) << m_out.str();
}

TEST_F(RunnerRunTest, LaunchSceneThatDoesNotParseFailsWithTheParseError) {
    // The scene file exists but breaks off inside its object list, so the run gets past finding
    // the scene and fails on reading it.
    WriteApp(APP_JSON, R"({"name": "Launch", "objects": [)");
    EXPECT_NE(Run(), 0);
    EXPECT_NE(m_err.str().find("launch scene 'Launch' does not parse: "), std::string::npos) << m_err.str();
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(RunnerRunTest, ManifestProblemsAreToldApart) {
    struct Case {
        const char* manifest; // null: no app.json at all
        const char* errorPart;
    };
    // Each row gets one stage further than a missing file: text that is cut off or no JSON at all,
    // JSON without a launch scene, and a good manifest whose scene has no file.
    for (const Case& c : {Case{nullptr, "app.json' is missing or unreadable"},
                          Case{"{\"launchScene\": ", "app.json' is not JSON: "},
                          Case{"launchScene = Launch", "app.json' is not JSON: "},
                          Case{"{\"scenes\": []}", "app.json' does not name a launch scene"},
                          Case{APP_JSON, "launch scene 'Launch' not found in "}}) {
        // Starts each row from an empty folder. Without the removal an earlier app.json could
        // linger; without the new folder the null row would fail on the data folder instead of the
        // manifest.
        fs::remove_all(m_options.dataFolder);
        fs::create_directories(m_options.dataFolder);
        // Null must not reach WriteApp, whose std::string parameter cannot be built from it.
        if (c.manifest) WriteApp(c.manifest);
        EXPECT_EQ(Run(), 2) << (c.manifest ? c.manifest : "none");
        EXPECT_NE(m_err.str().find(c.errorPart), std::string::npos) << m_err.str();
    }
}

TEST_F(RunnerRunTest, BadInputFileStopsBeforeTheFirstFrame) {
    WriteApp(APP_JSON, SCENE);
    test_support::WriteFile(m_folder / "session.json", R"([{"time": 1, "type": "tap", "finger": 0, "x": 1, "y": 1}])");
    // App and scene are valid here, so the unknown type 'tap' is the one fault left to stop the
    // run. Its message carries the script's own entry error behind the file's path.
    m_options.input = m_folder / "session.json";
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(m_err.str().find("input file '" + m_options.input.string() + "': entry 0: 'type'"), std::string::npos)
        << m_err.str();
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(RunnerRunTest, AGameThatIsNotShippedStopsBeforeTheFirstFrame) {
    WriteApp(APP_JSON, SCENE);
    m_options.game = "NoSuch";
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(m_err.str().find("error: no shipped game 'NoSuch' ("), std::string::npos) << m_err.str();
    // Looks just for the summary's "ran ", so other output before the stop is allowed.
    EXPECT_EQ(m_out.str().find("ran "), std::string::npos) << m_out.str();
}

TEST_F(RunnerRunTest, MissingDataFolderIsNamed) {
    // A path that is never created, unlike the empty folder in the manifest test, so the message
    // must name the folder.
    m_options.dataFolder = m_folder / "nothing-here";
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(m_err.str().find("data folder '" + m_options.dataFolder.string() + "' not found"), std::string::npos);
}

} // namespace
