// The boutique's story guest as a user meets it: a runner process on the shipped sub-game, the guest slides in
// wearing its first outfit and asks for help; a tap on "Yes" takes it into the dress-up scene "P003Main",
// which dresses the chosen mannequin's record and saves; back on the floor the guest stands in place, shows
// its packing bag and leaves served; both flags are cleared. Without a tap it leaves on its own and comes
// back in the next outfit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/BoutiqueSession.h"
#include "tests/app/RunnerProcess.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_process::RunnerProcess;

const fs::path SHIPPED = SAMPLE_DATA_DIR;

class StoryGuestSampleTest : public ::testing::Test {
protected:
    std::string Run(const std::string& seconds, const std::string& input) {
        std::vector<std::string> args{"--data",    SHIPPED.string(), "--persistent", (folder / "persistent").string(),
                                      "--cache",   (folder / "cache").string(),      "--game", "Boutique",
                                      "--seed",    "1",              "--seconds",    seconds,  "--speed", "0"};
        if (!input.empty()) {
            const fs::path file = folder / "input.json";
            std::ofstream(file) << input;
            args.insert(args.end(), {"--input", file.string()});
        }
        RunnerProcess runner(args, folder / "run.txt");
        EXPECT_TRUE(runner.Started());
        EXPECT_EQ(runner.Wait(120s), 0) << runner.Output();
        return runner.Output();
    }
    // The lines with "Boutique: the story guest" or the dress-up scene's, in order.
    static std::vector<std::string> StoryLines(const std::string& output) {
        return boutique_session::Lines(output, {"Boutique: the story guest", "Boutique: dress"});
    }

    test_support::TempFolder folder{"story-guest-sample"};
};

TEST_F(StoryGuestSampleTest, YesTakesTheGuestToTheDressUpSceneAndBackItIsServed) {
    // "Yes" on the dialog (screen 450, 700) once the guest has asked, at 5 s.
    const std::string output = Run("12", R"([{"time": 5.0, "type": "press", "finger": 0, "x": 450, "y": 700},
                                             {"time": 5.1, "type": "release", "finger": 0, "x": 450, "y": 700}])");
    const std::vector<std::string> expected = {
        "Boutique: the story guest comes in outfit 2",
        "Boutique: the story guest asks for help",
        "Boutique: the story guest goes to the dress-up scene",
        "Boutique: dressing P001:Mannequin:001",
        "Boutique: dressed P001:Mannequin:001: 10 suits, magnificence 500",
        "Boutique: the story guest is back from the dress-up scene",
        "Boutique: the story guest is served",
    };
    EXPECT_EQ(StoryLines(output), expected) << output;
    EXPECT_EQ(output.find("failed"), std::string::npos) << output;
}

TEST_F(StoryGuestSampleTest, UnansweredTheGuestLeavesAndComesBackInTheNextOutfit) {
    const std::string output = Run("22", "");
    const std::vector<std::string> lines = StoryLines(output);
    ASSERT_GE(lines.size(), 3u) << output;
    EXPECT_EQ(lines[0], "Boutique: the story guest comes in outfit 2");
    EXPECT_EQ(lines[1], "Boutique: the story guest asks for help");
    EXPECT_EQ(lines[2], "Boutique: the story guest comes in outfit 1");
}

} // namespace
