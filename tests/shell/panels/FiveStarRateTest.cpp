// The rate-us prompt on the simulated clock with a set wall clock: whether it is offered, its timeline, the
// tap, the return from the store and the reward.
#include <chrono>
#include <string>
#include <vector>

#include "core/CoreBindings.h"
#include "core/bridge/ZNApplication.h"
#include "core/bridge/ZNUtils.h"
#include "engine/runtime/WallClock.h"
#include "engine/setup/EngineClasses.h"
#include "engine/ui/RawImage.h"
#include "shell/panels/FiveStarRateScript.h"
#include "tests/shell/panels/PanelTestSupport.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using namespace panel_test;
using namespace std::chrono;

// Takes the rate prompt from the host's offer to the reward, moving frames and wall clock
// separately. The host's answers come from the fixture's members, so a test sets them before it
// places the prompt. A tap stores the local time and opens the store page; Leave and Return then
// pass the app's background and foreground events to ZNApplication, and the prompt compares the
// stored time with the clock on return. A reward shows in the counter, in the RATE_KEY preference
// and in the log.
class FiveStarRateTest : public PanelFixture {
protected:
    FiveStarRateTest() {
        // The lambdas read the members when they are called, so changing answer or online later
        // changes what the host says. The counter shows whether the host was asked at all.
        host->Answer(BRIDGE, "android_callaction_retstring", ZNUtils::_ACTION_GET_PRAISE_REWARD_PARAMS,
                     [this](const JavaCall&) {
                         ++asked;
                         return std::optional<std::string>(answer);
                     });
        host->Answer(BRIDGE, "android_callaction_retstring", ZNUtils::_ACTION_RETSTR_CHECK_NETWORK_AVAILABLE,
                     [this](const JavaCall&) { return std::optional<std::string>(online ? "Y" : "N"); });
        // The zone is two hours ahead of UTC, so 10:00 here is 12:00 local, the time the prompt
        // stores.
        WallClock::Of().SetZone(hours(2), "Test Time");
        WallClock::Of().Set(sys_days{year{2026} / 3 / 7} + hours(10));
        app = SceneObject::Create(ZNApplication::OBJECT_NAME)->AddComponent<ZNApplication>();
    }

    // Builds the prompt under the canvas with its close button as a child. The fields are set
    // before any frame runs, because the prompt decides on its first frame whether it stays.
    FiveStarRateScript* Place() {
        SceneObject* o = SceneObject::Create("RatePrompt");
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<RectTransform>();
        SceneObject* close = SceneObject::Create("Close");
        close->SetParent(o, false);
        close->AddComponent<RectTransform>();
        prompt = o->AddComponent<FiveStarRateScript>();
        prompt->closeBtn = Ref<RawImage>(close->AddComponent<RawImage>());
        prompt->url = "market://details?id=app";
        prompt->OnFinishRate.Add([this] { ++rewards; });
        object = Ref<SceneObject>(o);
        return prompt;
    }
    // Adding 0.5 rounds to the nearest frame, so a product that falls just below a whole number
    // does not lose a frame: 2.8 s gives 168.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    void Leave() { app->ApplicationDidEnterBackground(); }
    // The clock has to move before the event, since the prompt measures the time away while
    // handling it.
    void Return(int afterSeconds) {
        WallClock::Of().Advance(seconds(afterSeconds));
        app->ApplicationWillEnterForeground();
    }
    void TapPrompt() { Tap(prompt); }
    std::vector<JavaCall> Opened() const {
        std::vector<JavaCall> out;
        for (const JavaCall& call : host->CallsTo("android_callaction_void"))
            if (call.action == ZNUtils::ACTION_VOID_OPENURL) out.push_back(call);
        return out;
    }

    ZNApplication* app = nullptr;
    FiveStarRateScript* prompt = nullptr;
    Ref<SceneObject> object;
    std::string answer = R"({"ifButtShow":true,"buttCloseCountdown":3})";
    bool online = true;
    int asked = 0;
    int rewards = 0;
};

// The probe is a bare object without a scene, which is enough as IsShowRate needs only the
// preferences and the host.
TEST_F(FiveStarRateTest, IsShowRateFollowsTheHostUntilReviewed) {
    struct Row {
        const char* answer;
        bool shown;
        int countdown; // the kept answer's, -1 for none kept
    };
    // A missing countdown becomes 5. An answer that is not a JSON object, such as the array in the
    // last row, counts as not offered and keeps no data; a refusal that parses keeps its data.
    const Row rows[] = {
        {R"({"ifButtShow":true,"buttCloseCountdown":3})", true, 3},
        {R"({"ifButtShow":false,"buttCloseCountdown":3})", false, 3},
        {R"({"ifButtShow":true})", true, 5},
        {"", false, -1},
        {"garbage", false, -1},
        {"[true]", false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        answer = row.answer;
        FiveStarRateScript probe;
        EXPECT_EQ(probe.IsShowRate(), row.shown);
        EXPECT_EQ(probe.data ? probe.data->buttCloseCountdown : -1, row.countdown);
    }
    PlayerPrefs::SetInt(FiveStarRateScript::RATE_KEY, 1);
    // The host would now agree to the prompt, so the refusal can come only from the stored review
    // mark.
    answer = R"({"ifButtShow":true})";
    const int before = asked;
    FiveStarRateScript probe;
    EXPECT_FALSE(probe.IsShowRate());
    EXPECT_EQ(asked, before); // no host call once reviewed
}

TEST_F(FiveStarRateTest, GrowsThenShowsTheCloseButtonAfterTheHostsCountdown) {
    struct Row {
        const char* answer;
        float closeAfter;
    };
    // With a countdown of 3 the checks fall at frames 1, 22, 190 and 238. The button is still at
    // zero at frame 190, about 3.17 s after placing, so the countdown does not run from the moment
    // of placing; by frame 238, about 3.97 s, it has fully grown.
    for (Row row : {Row{R"({"ifButtShow":true,"buttCloseCountdown":3})", 3.0f}, Row{R"({"ifButtShow":true})", 5.0f}}) {
        SCOPED_TRACE(row.answer);
        answer = row.answer;
        FiveStarRateScript* p = Place();
        Frames(1);
        EXPECT_LT(p->transform()->localScale().x, 0.2f); // starts from nothing
        EXPECT_EQ(p->closeBtn->transform()->localScale(), Vector3(0, 0, 0));
        Seconds(0.35f);
        EXPECT_EQ(p->transform()->localScale(), Vector3(1, 1, 1));
        Seconds(row.closeAfter - 0.2f);
        EXPECT_EQ(p->closeBtn->transform()->localScale(), Vector3(0, 0, 0));
        Seconds(0.8f);
        EXPECT_EQ(p->closeBtn->transform()->localScale(), Vector3(1, 1, 1));
        Tap(p->closeBtn.Get());
        Seconds(0.4f);
        EXPECT_FALSE(object);
    }
}

// An empty or unreadable answer is treated like a plain refusal: the prompt never stays on screen
// without a clear yes.
TEST_F(FiveStarRateTest, NotOfferedDestroysItselfOnItsFirstFrame) {
    for (const char* notOffered : {R"({"ifButtShow":false})", "", "garbage"}) {
        answer = notOffered;
        Place();
        Frames(1);
        EXPECT_FALSE(object) << notOffered;
    }
}

struct ReturnCase {
    const char* label;
    bool tap;
    std::vector<int> returnsAfter; // seconds since the previous return (or the tap)
    int rewards;
};

TEST_F(FiveStarRateTest, ReturningMoreThanFiveSecondsAfterTheTapRewardsOnce) {
    // The time is measured from the tap, not from the last return. In the second row the app is
    // back at 12:00:02, too early, and again at 12:00:10, which is 10 s after the tap and earns
    // the reward. Exactly 5 s is not enough, and a later return adds no second reward.
    const ReturnCase cases[] = {
        {"back after 10 s, then again", true, {10, 30}, 1},
        {"back after 2 s, then 8 s later", true, {2, 8}, 1},
        {"back after exactly 5 s", true, {5}, 0},
        {"back after 2 s only", true, {2}, 0},
        {"a background trip before any tap", false, {10, 10}, 0},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A review mark left by an earlier case would stop the prompt from being offered in this
        // one.
        PlayerPrefs::DeleteAll();
        rewards = 0;
        Place();
        Seconds(0.5f);
        // The returns of the case before have moved the clock; it is set back so that the stored
        // time can be compared as an exact text.
        WallClock::Of().Set(sys_days{year{2026} / 3 / 7} + hours(10));
        if (c.tap) {
            TapPrompt();
            EXPECT_EQ(PlayerPrefs::GetString(FiveStarRateScript::RATE_TIME_KEY), "2026-03-07 12:00:00");
            ASSERT_EQ(Opened().size(), 1u);
            EXPECT_EQ(Opened()[0].text, "market://details?id=app");
        }
        for (std::size_t i = 0; i < c.returnsAfter.size(); ++i) {
            Leave();
            Return(c.returnsAfter[i]);
            // The final count alone could not tell which return paid, so an early first return is
            // checked by itself.
            if (i == 0 && c.returnsAfter[0] <= 5) {
                EXPECT_EQ(rewards, 0);
            }
        }
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(PlayerPrefs::GetInt(FiveStarRateScript::RATE_KEY), c.rewards);
        EXPECT_EQ(log.HasLine("===> Reward 5 star rate"), c.rewards == 1);
        // The prompt may already have destroyed itself, so the Ref is asked first.
        if (object) Object::Destroy(object.Get());
        Frames(1);
        // Otherwise the next case would also count this case's store page and log line.
        host->ClearCalls();
        log.Clear();
    }
}

TEST_F(FiveStarRateTest, TheStoredMomentIsReadInOneFormOnly) {
    struct Row {
        const char* stored;
        bool rewards;
    };
    // The clock reads 2026-03-07 12:00:10 local when the app returns.
    const Row rows[] = {
        {"2026-03-07 12:00:00", true},  {"2026-03-07 12:00:05", false}, {"2026-03-06 23:59:59", true},
        {"07/03/2026 12:00:00", false}, {"3/7/2026 12:00:00 PM", false}, {"garbage", false},
        {"", false},                    {"2026-02-30 12:00:00", false}, {"2026-03-07 24:00:00", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        PlayerPrefs::DeleteAll();
        rewards = 0;
        Place();
        Seconds(0.5f);
        // Written in place of a tap, so that texts the prompt itself would not store can be tried.
        PlayerPrefs::SetString(FiveStarRateScript::RATE_TIME_KEY, row.stored);
        // A first return at 12:00:00. Only the row from the day before is old enough to be
        // rewarded here; the second return must then not reward it again.
        Return(0);
        WallClock::Of().Set(sys_days{year{2026} / 3 / 7} + hours(10) + seconds(10));
        app->ApplicationWillEnterForeground();
        EXPECT_EQ(rewards, row.rewards ? 1 : 0);
        Object::Destroy(object.Get());
        Frames(1);
        WallClock::Of().Set(sys_days{year{2026} / 3 / 7} + hours(10));
    }
}

TEST_F(FiveStarRateTest, WithoutANetworkOnlyTheMessageBoxShows) {
    online = false;
    Place();
    Seconds(0.5f);
    // Drops the calls made while the prompt was placed, so the box found below belongs to the tap.
    host->ClearCalls();
    TapPrompt();
    const auto boxes = host->CallsTo("android_callaction_void_callback");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].action, ZNUtils::ACTION_VOID_CALLBACK_DIALOG_OK);
    EXPECT_EQ(boxes[0].text, "Please check your network connection");
    EXPECT_TRUE(Opened().empty());
    // With no time stored, the return after 10 s has nothing to measure from and cannot reward.
    EXPECT_FALSE(PlayerPrefs::HasKey(FiveStarRateScript::RATE_TIME_KEY));
    Leave();
    Return(10);
    EXPECT_EQ(rewards, 0);
}

// The tap has stored its time and 10 s would be enough, so the prompt's destruction is what must
// keep the reward away.
TEST_F(FiveStarRateTest, ADestroyedPromptNoLongerListens) {
    Place();
    Seconds(0.5f);
    TapPrompt();
    Object::Destroy(object.Get());
    Frames(1);
    Return(10);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(FiveStarRateScript::RATE_KEY), 0);
}

// The script makes the prompt by calling the class, which also gives it an object of its own, and
// sets no close button; the prompt must work without one.
TEST_F(FiveStarRateTest, AScriptSetsTheStorePageAndHearsTheReward) {
    scripttest::ScriptClassTest lua{[](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
    lua.Exec(R"(
        rewarded = 0
        prompt = FiveStarRateScript()
        prompt.url = "market://details?id=lua"
        prompt.OnFinishRate:Add(function() rewarded = rewarded + 1 end)
        hasClose = prompt.closeBtn == nil
    )");
    // Despite its name, hasClose is true when closeBtn is nil.
    EXPECT_TRUE(lua.Eval<bool>("hasClose"));
    // Stored in the fixture's member, because TapPrompt taps that one.
    prompt = lua.Eval<FiveStarRateScript*>("prompt");
    object = Ref<SceneObject>(prompt->gameObject());
    Seconds(0.5f);
    TapPrompt();
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0].text, "market://details?id=lua");
    Return(10);
    EXPECT_EQ(lua.Eval<int>("rewarded"), 1);
}

} // namespace
