// The parental gate: the asked digits, taps on the pad, the right and the wrong entry, the words by language.
#include <array>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/ui/Graphic.h"
#include "shell/panels/ParentControlManager.h"
#include "shell/panels/ParentControlScript.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;

// Collects what the gate reports in a single list, so tests can check the order of callbacks as
// well as their number.
class ParentControlTest : public PanelFixture {
protected:
    // Opens the gate and waits 45 frames (0.75 s) so that taps meet a finished panel. The success
    // delegate reads the sound at the moment it runs, through gate, which is why gate is set
    // before any frame passes.
    ParentControlScript* Open() {
        ParentControlScript* panel = ParentControlManager::Show(
            true, [this](bool ok) { notes.push_back(std::string("validated ") + (ok ? "true" : "false") + ", sound " + Sound()); },
            canvas, nullptr);
        EXPECT_NE(panel, nullptr);
        gate = panel;
        panel->OnClosed.Add([this] { notes.push_back("closed"); });
        Frames(45); // opened
        return panel;
    }
    // Finds the button by its object's name, so the order of numBtns does not matter.
    // PressAndRelease runs 15 frames (0.25 s), longer than the 0.2 s click delay, so the digit has
    // been entered on return.
    void TapDigit(int digit) {
        for (auto& button : gate->numBtns)
            if (button && button->gameObject()->name == std::to_string(digit)) return PressAndRelease(button.Get());
        ADD_FAILURE() << "no button " << digit;
    }
    std::vector<std::string> Slots() const {
        std::vector<std::string> out;
        for (auto& t : gate->displayText) out.push_back(t->text());
        return out;
    }
    // Names the clip the audio source currently holds, or gives an empty string when there is no
    // source or clip. It does not tell whether the clip is still playing.
    std::string Sound() const {
        auto* source = gate->mAudioSource();
        return source && source->clip() ? source->clip()->name : "";
    }

    ParentControlScript* gate = nullptr;
    std::vector<std::string> notes;
};

// Seeds the generator twice with the same value: the first run yields the expected digits, the
// second lets the panel draw the same ones.
TEST_F(ParentControlTest, AsksThreeSeededDigitsWrittenAsWords) {
    engine::Random::InitState(1234);
    const std::array<int, 3> expected = ParentControlScript::GenerateNums();
    // Needed because GenerateNums has already advanced the generator. Any other draw between here
    // and the panel's own would break the match.
    engine::Random::InitState(1234);
    ParentControlScript* panel = Open();
    EXPECT_EQ(panel->targetNums, expected);
    for (int n : panel->targetNums) {
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 9);
    }
    const char* words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    EXPECT_EQ(panel->targetTexts->text(), std::string(words[expected[0]]) + "     " + words[expected[1]] + "     " +
                                              words[expected[2]]);
    EXPECT_EQ(panel->title1->text(), "Parents only");
    EXPECT_EQ(panel->title2->text(), "Tap the numbers in order to continue");
    // Before the first tap the slots hold empty strings, not the single blank shown once an entry
    // has begun.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
}

// 300 draws of three digits make 900, a tenth for each value. The bound of 40 lies far below that,
// so it catches a digit that is missing or rare without demanding an exact spread.
TEST_F(ParentControlTest, DigitsAreDrawnUniformlyWithRepeats) {
    engine::Random::InitState(99);
    std::array<int, 10> seen{};
    bool repeat = false;
    for (int i = 0; i < 300; ++i) {
        auto nums = ParentControlScript::GenerateNums();
        for (int n : nums) ++seen[n];
        repeat = repeat || nums[0] == nums[1] || nums[1] == nums[2] || nums[0] == nums[2];
    }
    for (int count : seen) EXPECT_GT(count, 40); // 90 expected each
    EXPECT_TRUE(repeat);
}

// One entry attempt: the digits asked, the digits tapped in order, and whether the gate should
// accept them.
struct GateCase {
    const char* name;
    std::array<int, 3> asked;
    std::vector<int> taps;
    bool passes;
};

class GateEntries : public ParentControlTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateEntries, TheRightEntryClosesAndReportsAWrongOneShakesAndClears) {
    const GateCase& c = GetParam();
    ParentControlScript* panel = Open();
    // Replaces the random digits after opening. The words are saved next only to check later that
    // a wrong entry leaves them unchanged, not to compare them with these digits.
    panel->targetNums = c.asked;
    const std::string words = panel->targetTexts->text();
    const Vector3 rest = panel->container->localPosition();
    // Tests false once the object is destroyed, so the end of the panel can be checked without
    // touching the raw pointer.
    Ref<SceneObject> object(panel->gameObject());

    // Each tap shows its digit once tapped, a blank in the empty slots.
    for (std::size_t i = 0; i + 1 < c.taps.size(); ++i) TapDigit(c.taps[i]);
    // Only two of three digits are in so far. For taps 3, 3, 1 the slots read "3", "3" and " ".
    if (c.taps.size() == 3) {
        EXPECT_EQ(Slots()[0], std::to_string(c.taps[0]));
        EXPECT_EQ(Slots()[1], std::to_string(c.taps[1]));
        EXPECT_EQ(Slots()[2], " ");
    }
    // The last tap completes the entry and triggers the comparison. The click count returns to 0
    // whether the entry was right or wrong.
    TapDigit(c.taps.back());
    EXPECT_EQ(panel->clickCount, 0);

    if (c.passes) {
        // The close has begun but the object still exists; the next 20 frames let the animation
        // end and the callbacks run.
        EXPECT_TRUE(panel->isClosing());
        Frames(20);
        EXPECT_FALSE(object);
        // After the close animation: "award" and the success report, then the OnClosed set before.
        EXPECT_EQ(notes, (std::vector<std::string>{"validated true, sound award", "closed"}));
        return;
    }
    // Wrong: the body shakes sideways only, then "wrong" plays and the entry clears; the same words stay.
    EXPECT_FALSE(panel->isClosing());
    // Samples the body in the middle of its shake. A change to the shake's length or the click
    // delay can move this moment and break the check.
    Frames(3);
    EXPECT_NE(panel->container->localPosition().x, rest.x);
    EXPECT_EQ(panel->container->localPosition().y, rest.y);
    // Twelve more frames (0.2 s) let the shake end, and the body must be back exactly where it
    // rested.
    Frames(12);
    EXPECT_EQ(Sound(), "wrong");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
    // -1 marks an empty slot, because 0 is a valid digit.
    EXPECT_EQ(panel->displayNums, (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(panel->targetTexts->text(), words);
    EXPECT_EQ(panel->container->localPosition(), rest);
    // A wrong entry reports nothing at all, not even a validation with false.
    EXPECT_TRUE(notes.empty());

    // And the right entry still passes afterwards.
    for (int d : c.asked) TapDigit(d);
    Frames(20);
    EXPECT_FALSE(object);
    EXPECT_EQ(notes.front(), "validated true, sound award");
}

// The rows cover repeated digits, one wrong digit, and the right digits in reverse order (3, 2, 1
// for 1, 2, 3), which must fail. All zeros must pass, so a tapped 0 may not be taken for an empty
// slot.
INSTANTIATE_TEST_SUITE_P(
    Entries, GateEntries,
    ::testing::Values(GateCase{"RepeatedDigitsPass", {3, 3, 0}, {3, 3, 0}, true},
                      GateCase{"WrongThirdDigit", {3, 3, 0}, {3, 3, 1}, false},
                      GateCase{"RightDigitsWrongOrder", {1, 2, 3}, {3, 2, 1}, false},
                      GateCase{"AllZeros", {0, 0, 0}, {0, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving by the close button runs OnClosed alone; the success delegate is not called with false
// either.
TEST_F(ParentControlTest, TheCloseButtonNeverReportsSuccess) {
    ParentControlScript* panel = Open();
    Tap(panel->closeBtn.Get());
    Frames(20);
    EXPECT_EQ(notes, std::vector<std::string>{"closed"});
}

// Calls Show directly because Open always supplies a delegate. gate still has to be set, since
// TapDigit looks for the buttons through it.
TEST_F(ParentControlTest, WithoutASuccessDelegateTheEarlierOnClosedStillRuns) {
    ParentControlScript* panel = ParentControlManager::Show(false, nullptr, canvas, nullptr);
    gate = panel;
    panel->OnClosed.Add([this] { notes.push_back("closed"); });
    Frames(45);
    panel->targetNums = {4, 5, 6};
    for (int d : {4, 5, 6}) TapDigit(d);
    Frames(20);
    EXPECT_EQ(notes, std::vector<std::string>{"closed"});
}

TEST_F(ParentControlTest, WordsAreSpacedByNineBlanksInChineseAndFiveOtherwise) {
    struct Row {
        const char* language;
        const char* shown;
    };
    for (Row row : {Row{"english", "three     three     zero"}, Row{"chinese", "三         三         零"}}) {
        // Set before Open, so the panel builds its words in this row's language.
        language = row.language;
        // Seed the draw so that it asks 3, 3, 0: find such a seed once.
        int seed = 0;
        // Three independent digits match 3, 3, 0 about once in 1000 seeds, so the limit leaves
        // ample room. The found seed is applied again below because the trial draw has used it up.
        for (; seed < 100000; ++seed) {
            engine::Random::InitState(seed);
            if (ParentControlScript::GenerateNums() == std::array<int, 3>{3, 3, 0}) break;
        }
        ASSERT_LT(seed, 100000);
        engine::Random::InitState(seed);
        ParentControlScript* panel = Open();
        EXPECT_EQ(panel->targetTexts->text(), row.shown) << row.language;
        // Closes this panel and lets it finish before the next language opens its own.
        panel->Close();
        Frames(20);
    }
}

// Sets the fields directly, without taps, to test the two helpers on their own.
TEST_F(ParentControlTest, DisplayAndValidation) {
    ParentControlScript* panel = Open();
    panel->targetNums = {7, 0, 7};
    panel->displayNums = {7, -1, 2};
    // A digit is shown as its text and the empty marker -1 as a single blank.
    EXPECT_EQ(panel->GetDisplay(0), "7");
    EXPECT_EQ(panel->GetDisplay(1), " ");
    EXPECT_EQ(panel->GetDisplay(2), "2");
    // The argument is compared with the asked digits joined together, 7, 0, 7 as "707";
    // displayNums plays no part. A blank in place of the 0 fails, and so does an entry that is too
    // short.
    EXPECT_TRUE(panel->ValidateInput("707"));
    EXPECT_FALSE(panel->ValidateInput("7 7"));
    EXPECT_FALSE(panel->ValidateInput("70"));
}

} // namespace
