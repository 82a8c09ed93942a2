// A played session's input file: what it refuses and how its touches reach the app at their game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

using namespace engine;

namespace {

// Drives an input script from two sides: texts and a path it must refuse, and one valid text
// played against a live runtime. The refusals come mostly from a table of BadInput rows, each
// parsed by a fresh script and matched against a piece of the error message, so the wording around
// that piece is free to change. The playing test hands the script the current game time before
// each step of the runtime, then reads back through Input what that frame saw.
struct BadInput {
    const char* name;
    const char* text;
    const char* errorPart;
};

// gtest calls this to print a failing row, which then shows as its name instead of raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class InputScriptBadTest : public testing::TestWithParam<BadInput> {};

TEST_P(InputScriptBadTest, IsRefusedWithTheEntryAndItsFault) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// Entries are counted from 0: in SecondEntry the first one is valid, so the message must say entry
// 1, and one bad entry is enough to refuse the whole text. Row names end up in the test names, so
// they must be unique and valid there.
INSTANTIATE_TEST_SUITE_P(
    InputScript, InputScriptBadTest,
    testing::Values(
        BadInput{"NotJson", "[{", "not a JSON list"}, BadInput{"Object", R"({"time": 1})", "not a JSON list"},
        BadInput{"EntryNotObject", "[1]", "entry 0: not an object"},
        BadInput{"UnknownType", R"([{"time": 1, "type": "tap", "finger": 0, "x": 1, "y": 1}])", "entry 0: 'type'"},
        BadInput{"MissingTime", R"([{"type": "press", "finger": 0, "x": 1, "y": 1}])", "'time' needs a number"},
        BadInput{"TextPixel", R"([{"time": 0, "type": "press", "finger": 0, "x": "1", "y": 1}])", "'x' needs a number"},
        BadInput{"NegativeTime", R"([{"time": -1, "type": "press", "finger": 0, "x": 1, "y": 1}])", "negative"},
        BadInput{"FractionalFinger", R"([{"time": 0, "type": "press", "finger": 0.5, "x": 1, "y": 1}])", "'finger'"},
        BadInput{"SecondEntry",
                 R"([{"time": 0, "type": "press", "finger": 0, "x": 1, "y": 1}, {"time": 1, "type": "up", "finger": 0, "x": 1, "y": 1}])",
                 "entry 1:"}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST(InputScriptTest, MissingFileIsNamed) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Load("/no/such/session.json", &error));
    EXPECT_NE(error.find("'/no/such/session.json' is missing"), std::string::npos) << error;
}

TEST(InputScriptTest, TouchesArriveInTheFrameTheirGameTimeHasCome) {
    Runtime rt;
    InputScript script;
    std::string error;
    // Listed out of order: the release comes after the press however the file lists them.
    ASSERT_TRUE(script.Parse(R"([{"time": 0.5, "type": "release", "finger": 1, "x": 30, "y": 40},
                                 {"time": 0.25, "type": "move", "finger": 1, "x": 20, "y": 30},
                                 {"time": 0.1, "type": "press", "finger": 1, "x": 10, "y": 20}])",
                             &error))
        << error;
    std::vector<std::pair<double, TouchPhase>> seen;
    std::vector<Vector2> where;
    // Sixty steps of 1/60 s make one second of game time, well past the last entry at 0.5, so Done
    // must hold after the loop.
    for (int frame = 0; frame < 60; ++frame) {
        // Read before the step moves the clock on, so that feeding and the recorded moment share
        // one start of frame.
        const double before = Time::timeAsDouble();
        script.FeedUntil(before);
        rt.Step(1.0f / 60);
        // A finger held still is Stationary in the frames between entries; skipping those leaves
        // just the three changes.
        if (Input::touchCount() == 1 && Input::GetTouch(0).phase != TouchPhase::Stationary) {
            seen.emplace_back(before, Input::GetTouch(0).phase);
            where.push_back(Input::GetTouch(0).position);
        }
    }
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, TouchPhase::Began);
    EXPECT_EQ(seen[1].second, TouchPhase::Moved);
    EXPECT_EQ(seen[2].second, TouchPhase::Ended);
    // Each is fed before the first frame that starts at or after its time.
    EXPECT_GE(seen[0].first, 0.1);
    // The press may show in a frame starting from 0.1 up to about 0.1167; one fed a frame late
    // falls outside.
    EXPECT_LT(seen[0].first, 0.1 + 1.0 / 60);
    EXPECT_GE(seen[1].first, 0.25);
    EXPECT_LT(seen[1].first, 0.25 + 1.0 / 60);
    EXPECT_GE(seen[2].first, 0.5);
    EXPECT_LT(seen[2].first, 0.5 + 1.0 / 60);
    EXPECT_EQ(where, (std::vector<Vector2>{Vector2(10, 20), Vector2(20, 30), Vector2(30, 40)}));
}

} // namespace
