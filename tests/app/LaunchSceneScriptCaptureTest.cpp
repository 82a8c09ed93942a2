// The runner's capture of the sample's launch scene once the start-up is over: the English panel with its bar
// full, before the splash covers the switch to the main scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "engine/assets/ImageCodec.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool NearColour(const engine::DecodedImage& image, int x, int y, int r, int g, int b) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    auto near = [](int a, int b) { return a - b < 12 && b - a < 12; };
    return near(image.rgba[at], r) && near(image.rgba[at + 1], g) && near(image.rgba[at + 2], b);
}

TEST(LaunchSceneScriptCaptureTest, AfterTheStartUpTheEnglishPanelShowsItsBarFull) {
    test_support::TempFolder folder{"launch capture"};
    RunnerOptions options;
    options.dataFolder = SAMPLE_DATA_DIR;
    options.persistentFolder = folder.Path() / "persistent";
    options.cacheFolder = folder.Path() / "cache";
    options.capture = folder.Path() / "launch.png";
    options.speed = 0;
    const std::string report = "Shell: launch screen: English panel, bar 1.00";
    // The screen stays 1 s with its bar full; runs that end every 20 frames land once inside that second.
    bool reported = false;
    for (options.frames = 20; options.frames <= 600 && !reported; options.frames += 20) {
        test_support::LogCapture log;
        std::ostringstream out, err;
        ASSERT_EQ(RunApp(options, out, err), 0) << err.str();
        reported = log.HasLine(report);
        if (reported) {
            EXPECT_NE(out.str().find("in scene 'Launch'"), std::string::npos) << out.str();
        }
    }
    ASSERT_TRUE(reported) << "no run reported the full launch screen";
    engine::DecodedImage image;
    ASSERT_TRUE(engine::ImageCodec::Decode(Read(options.capture), image));
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    // The bar's fill (bottom centre, 900 wide, 160 up) reaches from its left end to beyond nine tenths; the
    // riding figure covers its very end.
    for (int x : {530, 960, 1340}) EXPECT_TRUE(NearColour(image, x, 920, 255, 199, 51)) << "x " << x;
}

} // namespace
