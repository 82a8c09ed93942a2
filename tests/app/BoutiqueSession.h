#pragma once
// The boutique played as a user plays it: runner processes over one persistent folder, the shipped sub-game
// started alone with a fixed seed, game time run by frames (--speed 0), a session's touches fed at their game
// time. What a run leaves: the saved coin total and mannequin records, the lines the sample's scripts print of
// what the floor shows, and its last frame, in which a mannequin's parts are found from its saved position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "boutique/model/MannequinData.h"
#include "engine/assets/ImageCodec.h"
#include "engine/storage/PreferencesStore.h"
#include "tests/app/RunnerProcess.h"
#include "tests/support/TestFiles.h"

namespace boutique_session {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_process::RunnerProcess;

inline const fs::path SHIPPED = SAMPLE_DATA_DIR;
inline const fs::path SESSIONS = fs::path(PROJECT_SAMPLE) / "sessions";
// The sample's settings name the game "Demo": its keys.
inline const std::string TOTAL_KEY = "Demo:Coin";
inline const std::string MANNEQUINS_KEY = "Demo-DecorationData-Mannequin";

// The colours of the sample's coin and of its clothes ("P002:Clothes:005").
struct Colour {
    std::uint8_t r, g, b;
};
constexpr Colour COIN{250, 205, 40};
constexpr Colour CLOTHES{230, 90, 150};

// Pixels of the 1920 x 1080 capture, from the top left.
struct Box {
    int left, top, right, bottom;
};
// A part of a mannequin in its own units (origin at its foot, y up).
struct Part {
    float left, bottom, right, top;
};
// The middle of the clothes layer (1.5 x 1.5 at 2.5 above the foot).
constexpr Part CLOTHES_MIDDLE{-0.5f, 1.85f, 0.5f, 2.4f};
// The coin area (2.4 x 1.2, its centre 1.2 below the foot): saved coins lie in its lower-left quarter, each
// 0.4 wide and bobbing up to 0.2 above where it was put.
constexpr Part COIN_QUARTER_WITH_BOB{-1.4f, -2.0f, 0.2f, -0.8f};
constexpr Part COIN_AREA_RIGHT_BEYOND_COINS{0.25f, -1.8f, 1.2f, -0.6f};

// Where a part of the mannequin standing at position lies in a capture: the camera shows 10 units of height
// (108 pixels each) around the origin, and a mannequin is 0.08 smaller per unit up the floor.
inline Box OnScreen(const engine::Vector3& position, Part part) {
    const float scale = 1 - 0.08f * position.y;
    const auto x = [&](float local) { return static_cast<int>(960 + 108 * (position.x + scale * local)); };
    const auto y = [&](float local) { return static_cast<int>(540 - 108 * (position.y + scale * local)); };
    return Box{x(part.left), y(part.top), x(part.right), y(part.bottom)};
}

inline int Pixels(const fs::path& capture, Box box, Colour colour) {
    engine::DecodedImage image;
    std::string error;
    if (!engine::ImageCodec::Decode(runner_process::Read(capture), image, &error)) {
        ADD_FAILURE() << capture << ": " << error;
        return 0;
    }
    const std::uint8_t want[3] = {colour.r, colour.g, colour.b};
    int n = 0;
    for (int y = std::max(box.top, 0); y < box.bottom && y < image.height; ++y)
        for (int x = std::max(box.left, 0); x < box.right && x < image.width; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            bool same = true;
            for (int c = 0; c < 3; ++c) same = same && std::abs(p[c] - want[c]) <= 12;
            n += same;
        }
    return n;
}

struct Saved {
    int total = 0;
    std::vector<MannequinData> mannequins;

    int Lying() const {
        int n = 0;
        for (const MannequinData& m : mannequins) n += m.RemainedCoinCount;
        return n;
    }
    // Coins earned by the suits gone from the mannequins, each dressed with ten: a suit of magnificence below
    // 400 earns one coin, below 800 two (the model's default regions).
    int Earned() const {
        int n = 0;
        for (const MannequinData& m : mannequins)
            n += (MannequinData::MaxSuitCount - m.RemainedSuitCount) * (m.Magnificence < 400 ? 1 : 2);
        return n;
    }
    std::vector<int> Suits() const {
        std::vector<int> suits;
        for (const MannequinData& m : mannequins) suits.push_back(m.RemainedSuitCount);
        return suits;
    }
    const MannequinData* At(float x, float y) const {
        for (const MannequinData& m : mannequins)
            if (std::abs(m.LocalPosition.x - x) < 1e-3f && std::abs(m.LocalPosition.y - y) < 1e-3f) return &m;
        return nullptr;
    }
    const MannequinData* WithSuits(int suits) const {
        for (const MannequinData& m : mannequins)
            if (m.RemainedSuitCount == suits) return &m;
        return nullptr;
    }
    const MannequinData* HoldingCoins() const {
        for (const MannequinData& m : mannequins)
            if (m.RemainedCoinCount > 0) return &m;
        return nullptr;
    }
};

// The lines of output with any of parts, from "Boutique: " on, in order.
inline std::vector<std::string> Lines(const std::string& output, const std::vector<std::string>& parts) {
    std::vector<std::string> found;
    std::size_t from = 0;
    while (from < output.size()) {
        std::size_t end = output.find('\n', from);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(from, end - from);
        const std::size_t own = line.find("Boutique: ");
        for (const std::string& part : parts)
            if (own != std::string::npos && line.find(part, own) != std::string::npos) {
                found.push_back(line.substr(own));
                break;
            }
        from = end + 1;
    }
    return found;
}

class BoutiqueSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(SHIPPED / "AssetBundle" / "boutique")) << "the sample is not packed";
    }

    std::vector<std::string> Args(const std::string& seconds, const std::string& session,
                                  const std::string& capture = "") const {
        std::vector<std::string> args{"--data",    SHIPPED.string(), "--persistent", (folder / "persistent").string(),
                                      "--cache",   (folder / "cache").string(),      "--game", "Boutique",
                                      "--seed",    seed,             "--seconds",    seconds,  "--speed", "0"};
        if (!session.empty()) args.insert(args.end(), {"--input", (SESSIONS / session).string()});
        if (!capture.empty()) args.insert(args.end(), {"--capture", capture});
        return args;
    }
    // One whole run, with the session's touches when one is named, its last frame captured to name.png;
    // answers what it printed.
    std::string Run(const std::string& seconds, const std::string& session, const std::string& name) {
        RunnerProcess runner(Args(seconds, session, Capture(name).string()), folder / (name + ".txt"));
        EXPECT_TRUE(runner.Started());
        EXPECT_EQ(runner.Wait(120s), 0) << runner.Output();
        return runner.Output();
    }

    Saved Read() const {
        engine::PreferencesStore store;
        Saved s;
        if (!store.Open(folder / "persistent" / "prefs.sqlite")) {
            ADD_FAILURE() << "no preferences file";
            return s;
        }
        s.total = store.GetInt(TOTAL_KEY);
        const std::string text = store.GetString(MANNEQUINS_KEY);
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t end = text.find('#', from);
            if (end == std::string::npos) end = text.size();
            if (end > from) {
                s.mannequins.emplace_back();
                s.mannequins.back().GetDataFromPref(text.substr(from, end - from));
            }
            from = end + 1;
        }
        return s;
    }

    fs::path Capture(const std::string& name) const { return folder / (name + ".png"); }

    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // The line the shop floor prints at its start of what a mannequin's suit label shows.
    static std::string LabelLine(const MannequinData& m) {
        char line[128];
        std::snprintf(line, sizeof line, "Boutique: the mannequin at (%.2f, %.2f) shows %d/%d", m.LocalPosition.x,
                      m.LocalPosition.y, m.RemainedSuitCount, MannequinData::MaxSuitCount);
        return line;
    }
    static std::string CounterLine(int total) { return "Boutique: the coin counter shows " + std::to_string(total); }

    std::string seed = "1";
    test_support::TempFolder folder{"boutique-session"};
};

} // namespace boutique_session
