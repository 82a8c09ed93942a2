// The bridge's call formats and the dispatch of the host's answers.
#include <gtest/gtest.h>

#include <any>
#include <clocale>
#include <functional>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "engine/audio/AudioListener.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Checks the bridge from C++ in both directions. Outgoing calls are compared with a table of
// method, action code, callback tag and parameter text, recorded by a scripted host. Incoming
// answers go through Native_Callback as three fields joined by "#$#": a number, a text and an
// action code. A code the dispatcher knows changes state or raises an event, and an unknown one
// goes to the callback remembered from the last callback call. The fixture gives each test its own
// run and host, so subscribers from one test do not reach the next.
const std::string BRIDGE = ZNUtils::JAVA_CLASS;

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        PlayerPrefs::SetStore(nullptr);
        JavaHost::Install(host);
    }
    // The store is a process-wide setting, so it is reset after the test as well as before.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    JavaCall LastCall() {
        auto calls = host->Calls();
        if (calls.empty()) throw std::runtime_error("no call reached the host");
        return calls.back();
    }

    // Built with the fixture, before SetUp runs, so a run already exists when the host is
    // installed.
    Runtime rt;
    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
};

// ---------------------------------------------------------------- call formats

struct CallCase {
    const char* name;
    // A lambda without captures converts to this plain pointer, so the arguments of each call have
    // to be written inside its row.
    void (*call)();
    const char* method;
    int action;
    // Empty for calls that take no callback, which differs from -1: the message boxes without a
    // callback do send a tag, and it is -1.
    std::optional<int> tag;
    const char* text;
};

// Separators differ by action: commas, single bars or "|||". Floats get two rounded decimals, so
// 12.345 becomes 12.35 and 0.004 becomes 0.00, while flags become 1 or 0. OpenURL trims the ends
// of the address but keeps the inner space, and adds "|||1" when the flag is true. Empty parts
// keep their place, as in "ev,a,,b" and ",,u", but an empty parameter list adds no comma after
// "ev". Changing any of these texts changes what the host has to parse.
const CallCase CALL_CASES[] = {
    {"ShowAds", [] { ZNUtils::ShowAds("ban1", ZNUtils::ADSIZE_BANNER, -2, -2); }, "android_callaction_void", 12, {},
     "1,-2,-2,0,0,ban1,0,0"},
    {"ShowFeedList", [] { ZNUtils::ShowFeedList(10, 20.5f, 300, 50); }, "android_callaction_void", 139, {},
     "10.00|||20.50|||300.00|||50.00"},
    {"ShowFeedListRounds", [] { ZNUtils::ShowFeedList(-0.5f, 12.345f, 1e6f, 0.004f); }, "android_callaction_void", 139,
     {}, "-0.50|||12.35|||1000000.00|||0.00"},
    {"GameCenterSubmitAchievement", [] { ZNUtils::GameCenterSubmitAchievement(99.5f, "ach"); },
     "android_callaction_void", 62, {}, "99.50,ach"},
    {"GameCenterSubmitScore", [] { ZNUtils::GameCenterSubmitScore(123456789012LL, "cat"); }, "android_callaction_void",
     61, {}, "123456789012,cat"},
    {"OpenURLInApp", [] { ZNUtils::OpenURL(" \thttp://a.b/c d \n", true); }, "android_callaction_void", 1, {},
     "http://a.b/c d|||1"},
    {"OpenURL", [] { ZNUtils::OpenURL("http://x", false); }, "android_callaction_void", 1, {}, "http://x"},
    {"FirstTimeRating", [] { ZNUtils::FirstTimeRating("t", "m", "u"); }, "android_callaction_void", 22, {}, "t,m,u,0"},
    {"CheckRatingOnStartup", [] { ZNUtils::CheckRatingOnStartup("t", "m", "u", true); }, "android_callaction_void", 22,
     {}, "t,m,u,1"},
    {"PromptForRating", [] { ZNUtils::PromptForRating("t", "m", "u", true); }, "android_callaction_void", 23, {},
     "t,m,u,1"},
    {"RateDoRating", [] { ZNUtils::RateDoRating("u"); }, "android_callaction_void", 88, {}, ",,u"},
    {"ShowMoreGameButton", [] { ZNUtils::ShowMoreGameButton(1, -1, 3, 4, "app", "url", '2', true); },
     "android_callaction_void", 19, {}, "1,-1,3,4,2,app,url,1"},
    {"UpdateMoreGameData", [] { ZNUtils::UpdateMoreGameData("app"); }, "android_callaction_void", 21, {}, ",0,app"},
    {"ShowMoreGameDialogEmpty", [] { ZNUtils::ShowMoreGameDialog("", ""); }, "android_callaction_void", 25, {}, ","},
    {"ShowAwardDialog", [] { ZNUtils::ShowAwardDialog("a", "u"); }, "android_callaction_void", 29, {}, "a|u"},
    {"ShowForParentDialog", [] { ZNUtils::ShowForParentDialog("a", "u"); }, "android_callaction_void", 63, {}, "a|u"},
    {"SendEMail4", [] { ZNUtils::SendEMail("to", "s", "c", "att"); }, "android_callaction_void", 2, {}, "to|s|c|att"},
    {"SendEMail1", [] { ZNUtils::SendEMail("all|in|one"); }, "android_callaction_void", 2, {}, "all|in|one"},
    {"SharePhoto", [] { ZNUtils::SharePhoto("p.png", "d", "f"); }, "android_callaction_void", 8, {}, "p.png|d|f"},
    {"RichSharePhoto", [] { ZNUtils::RichSharePhoto("p.png", "d", "http://u", "#h"); }, "android_callaction_void", 8,
     {}, "p.png|d|"},
    {"UmengEvent", [] { ZNUtils::UmengEvent("ev", {"a", "", "b"}); }, "android_callaction_void", 43, {}, "ev,a,,b"},
    {"UmengEventEmpty", [] { ZNUtils::UmengEvent("ev", {}); }, "android_callaction_void", 43, {}, "ev"},
    {"ShowChartboost", [] { ZNUtils::ShowChartboost(ZNUtils::ChartboostLocation::HomeScreen); },
     "android_callaction_void", 31, {}, "2"},
    {"SetUseReplacementInterstitial", [] { ZNUtils::SetUseReplacementInterstitial(true); }, "android_callaction_void",
     143, {}, "1"},
    {"ChartboostParentControlPass", [] { ZNUtils::ChartboostParentControlPass(false); }, "android_callaction_void", 82,
     {}, "0"},
    {"setGDPRAdsConsent", [] { ZNUtils::setGDPRAdsConsent(true); }, "android_callaction_void", 132, {}, "1"},
    {"PlayUIImpactFeedback", [] { ZNUtils::PlayUIImpactFeedback(-3); }, "android_callaction_void", 133, {}, "-3"},
    {"PlayGetFreeRewardVideo", [] { ZNUtils::PlayGetFreeRewardVideo("gem", false); }, "android_callaction_void", 51,
     {}, "gem"},
    {"RequestCameraPermission", [] { ZNUtils::RequestCameraPermission(); }, "android_callaction_void", 6001, {},
     "android.permission.CAMERA"},
    {"RequestMoreGameData", [] { ZNUtils::RequestMoreGameData(); }, "android_callaction_void", 144, {}, ""},
    {"ReportMoreGameClick", [] { ZNUtils::ReportMoreGameClick("p=1"); }, "android_callaction_void", 146, {}, "p=1"},
    {"ReportNativeAdShow", [] { ZNUtils::ReportNativeAdShow("n1"); }, "android_callaction_void", 3007, {}, "n1"},
    {"setMaxUserID", [] { ZNUtils::setMaxUserID("u1"); }, "android_callaction_void", 7031, {}, "u1"},
    {"ShowMessageBox1", [] { ZNUtils::ShowMessageBox("TM"); }, "android_callaction_void_callback", 7, -1, "TM"},
    {"ShowMessageBox2", [] { ZNUtils::ShowMessageBox("T", "M"); }, "android_callaction_void_callback", 7, -1, "T|M"},
    {"ShowMessageBoxYesNo",
     [] { ZNUtils::ShowMessageBoxYesNo("T", "M", 5, [](int, const std::string&) {}); },
     "android_callaction_void_callback", 3, 5, "T|M"},
    {"ShowARCamera",
     [] { ZNUtils::ShowARCamera(9, "top.png", true, false, true, false, nullptr, true, "x=1"); },
     "android_callaction_void_callback", 30, 9, "top.png|1|0|1|0|1|x=1"},
    {"IsGetFreeRewardVideoReady", [] { ZNUtils::IsGetFreeRewardVideoReady(true, "k"); },
     "android_callaction_retstring", 52, {}, "k"},
    {"CheckPermission", [] { ZNUtils::CheckPermission("android.permission.CAMERA"); }, "android_callaction_retstring",
     6000, {}, "android.permission.CAMERA"},
    {"GetAdsRealSize", [] { ZNUtils::GetAdsRealSize(ZNUtils::ADSIZE_IAB_BANNER); }, "android_callaction_retstring",
     102, {}, "3"},
    {"SetTavroNativeAndroidVersion", [] { ZNUtils::SetTavroNativeAndroidVersion(12); },
     "android_callaction_retstring", 136, {}, "12"},
    {"GetChannelName", [] { ZNUtils::GetChannelName(); }, "android_callaction_retstring", 126, {}, ""},
};

// Numbers in the host's texts must not follow the user's locale.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Switches both the C locale, which printf-style functions follow, and the global C++ locale,
// which new streams copy. The destructor puts both back, so the change lasts as long as the
// object's scope.
class CommaLocale {
public:
    CommaLocale() : m_saved(std::locale()) {
        // A null name only queries. The result is copied into a string because later setlocale
        // calls may overwrite the buffer it points to.
        m_savedC = std::setlocale(LC_ALL, nullptr);
        // Which locales are installed depends on the machine. A failed setlocale returns null and
        // changes nothing, so the loop tries the next name and stops at the first that works.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_ALL, name)) {
                cLocaleHasComma = true;
                break;
            }
        }
        // The facet replaces the classic number punctuation because it inherits the id of
        // std::numpunct<char>. The locale counts references to it and deletes it, so no delete is
        // needed here.
        std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    }
    ~CommaLocale() {
        // This goes before the C locale is restored: setting a named global C++ locale also calls
        // setlocale with its name, which would overwrite a C locale restored earlier.
        std::locale::global(m_saved);
        std::setlocale(LC_ALL, m_savedC.c_str());
    }
    bool cLocaleHasComma = false;

private:
    std::locale m_saved;
    std::string m_savedC;
};

// Runs the whole table, once per locale setup. The recorded calls are cleared before each row, so
// exactly one call must come from that row, and the trace names the row in a failure.
void ExpectCallFormats(ScriptableJavaHost& host) {
    for (const CallCase& c : CALL_CASES) {
        SCOPED_TRACE(c.name);
        host.ClearCalls();
        c.call();
        auto calls = host.Calls();
        // Guards the index below. A failure returns from this helper, so the remaining rows are
        // not run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, BRIDGE);
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].action, c.action);
        EXPECT_EQ(calls[0].callbackTag, c.tag);
        EXPECT_EQ(calls[0].text, c.text);
    }
}

TEST_F(BridgeTest, EveryMemberSendsItsActionAndParameterText) { ExpectCallFormats(*host); }

TEST_F(BridgeTest, NumbersKeepADotUnderADecimalCommaLocale) {
    // Has to come before the probe stream, since a stream takes its locale from the global one at
    // construction.
    CommaLocale comma;
    // The locale really is in force for streams, so a stream-based format would have shown a comma.
    std::ostringstream probe;
    probe << 20.5;
    // Fatal because the second pass through the table would prove nothing about commas if the
    // locale had not taken effect.
    ASSERT_EQ(probe.str(), "20,5");
    ExpectCallFormats(*host);
}

TEST_F(BridgeTest, OnlyTheVoidCallLogsItsCodeAndParameter) {
    test_support::LogCapture log;
    ZNUtils::CallAction_Void(12, "p1");
    ZNUtils::CallAction_Retstr(18, "p2");
    ZNUtils::CallAction_Void_Callback(3, 1, "p3", nullptr);
    EXPECT_TRUE(log.Has(LogType::Log, "android_callaction_void: 12, param:p1"));
    // One message after three calls shows that the string and callback variants logged nothing.
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(BridgeTest, AStringCallAnswersTheHostsTextOrEmptyWhenItReturnsNone) {
    host->Answer(BRIDGE, "android_callaction_retstring", 18, "2.3.1");
    EXPECT_EQ(ZNUtils::CallAction_Retstr(18, ""), "2.3.1");
    // Code 19 has no answer of its own here, so the host falls back to this default, and the
    // bridge turns the missing text into an empty string.
    host->defaultAnswer = std::nullopt;
    EXPECT_EQ(ZNUtils::CallAction_Retstr(19, ""), "");
}

// ---------------------------------------------------------------- answer parsing and the remembered callback

struct Received {
    std::vector<std::pair<int, std::string>> calls;
    // The returned function keeps a pointer to this object, and the bridge remembers it after the
    // call. The Received must therefore stay alive and in place for as long as answers may arrive.
    ZNUtils::OnActionCallbackDelegate Callback() {
        return [this](int tag, const std::string& value) { calls.emplace_back(tag, value); };
    }
};

// Codes 3, 0 and 5000 have no handler. The callback gets the number from the answer, not the tag
// given to the dialog, which is why 7 arrives although the dialog passed 1. Empty number fields
// read as 0, and surrounding blanks and a leading plus are accepted. One registration serves all
// three answers.
TEST_F(BridgeTest, UnhandledAnswersReachTheRememberedCallbackWhichStays) {
    Received r;
    ZNUtils::ShowMessageBoxYesNo("Really?", 1, r.Callback());
    ZNUtils::Native_Callback("1#$#abc#$#3");
    ZNUtils::Native_Callback("#$#hello#$#");
    ZNUtils::Native_Callback(" 7 #$#x#$#+5000");
    using Calls = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(r.calls, (Calls{{1, "abc"}, {0, "hello"}, {7, "x"}}));
    EXPECT_TRUE(static_cast<bool>(ZNUtils::last_callback_delegate()));
}

// ShowMessageBox goes through the same callback call with an empty callback, which overwrites the
// one stored by the earlier dialog. The late answer then has nowhere to go.
TEST_F(BridgeTest, ADialogWithoutCallbackForgetsTheRememberedOne) {
    Received r;
    ZNUtils::ShowMessageBoxYesNo("Really?", 1, r.Callback());
    ZNUtils::ShowMessageBox("Done");
    ZNUtils::Native_Callback("1#$#abc#$#3");
    EXPECT_TRUE(r.calls.empty());
    EXPECT_FALSE(static_cast<bool>(ZNUtils::last_callback_delegate()));
}

TEST_F(BridgeTest, MalformedAnswersDispatchNothing) {
    Received r;
    // Registered, like the subscriber below, so that an answer wrongly let through would leave a
    // trace.
    ZNUtils::CallAction_Void_Callback(3, 1, "", r.Callback());
    int starts = 0;
    ZNUtils::OnInterstitialStart().Add([&] { ++starts; });
    struct Case {
        const char* message;
        bool logsError;
    };
    // A message that does not split into exactly three fields is dropped silently;
    // "0#$#v#$#119#$#" has four, the last one empty. With three fields, a number that cannot be
    // read is logged as an error: letters, a blank inside "11 9", a fraction, or 99999999999,
    // which exceeds a 32-bit int.
    for (Case c : {Case{"a#$#b", false}, Case{"1#$#2#$#3#$#4", false}, Case{"", false}, Case{"0#$#v#$#119#$#", false},
                   Case{"x#$#v#$#119", true}, Case{"0#$#v#$#11 9", true}, Case{"0#$#v#$#99999999999", true},
                   Case{"1.5#$#v#$#3", true}}) {
        SCOPED_TRACE(c.message);
        test_support::LogCapture log;
        ZNUtils::Native_Callback(c.message);
        EXPECT_EQ(log.Has(LogType::Error, "Native_Callback"), c.logsError);
    }
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(starts, 0);
    // Code 119 stores its text as the source, so an empty source shows that none of the malformed
    // 119 answers got as far as changing state.
    EXPECT_EQ(ZNUtils::interstitialSource(), "");
}

// The exception leaves the event's loop, so later subscribers miss this answer. Native_Callback
// catches and logs it, which keeps it from travelling on into the host's call.
TEST_F(BridgeTest, AThrowingSubscriberEndsThatAnswerOnlyAndIsLogged) {
    int later = 0;
    ZNUtils::OnBannerShow().Add([] { throw std::runtime_error("subscriber broke"); });
    ZNUtils::OnBannerShow().Add([&] { ++later; });
    test_support::LogCapture log;
    EXPECT_NO_THROW(ZNUtils::Native_Callback("0#$##$#153"));
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(log.Has(LogType::Error, "subscriber broke"));

    Received r;
    // The remembered callback is covered by the same catch: code 3 has no handler, so the answer
    // goes to this function.
    ZNUtils::CallAction_Void_Callback(3, 1, "", [](int, const std::string&) { throw std::runtime_error("cb broke"); });
    EXPECT_NO_THROW(ZNUtils::Native_Callback("1#$#v#$#3"));
    EXPECT_TRUE(log.Has(LogType::Error, "cb broke"));
}

// ---------------------------------------------------------------- the broadcast answer

struct Listener : Component {
    std::vector<std::pair<std::string, std::string>> got;
    bool OnMessage(const std::string& method, const std::any& argument) override {
        const std::string* text = std::any_cast<std::string>(&argument);
        got.emplace_back(method, text ? *text : "<none>");
        return true;
    }
};

TEST_F(BridgeTest, Code56SendsTheNamedMessageToEveryActiveObjectOnly) {
    Received r;
    ZNUtils::CallAction_Void_Callback(3, 1, "", r.Callback());
    auto* root = SceneObject::Create("root")->AddComponent<Listener>();
    auto* child = SceneObject::Create("child")->AddComponent<Listener>();
    // Nesting checks that the child gets each message once, neither skipped as a non-root object
    // nor reached a second time through its parent.
    child->gameObject()->SetParent(root->gameObject());
    SceneObject* off = SceneObject::Create("off");
    auto* hidden = off->AddComponent<Listener>();
    off->SetActive(false);

    // The text splits at the first comma only: "SetVolume,0.5,1" sends SetVolume with "0.5,1".
    // Without a comma nothing is sent, while "Pause," sends Pause with an empty text.
    ZNUtils::Native_Callback("0#$#SetVolume,0.5,1#$#56");
    ZNUtils::Native_Callback("0#$#SetVolume#$#56");
    ZNUtils::Native_Callback("0#$#Pause,#$#56");
    using Got = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(root->got, (Got{{"SetVolume", "0.5,1"}, {"Pause", ""}}));
    EXPECT_EQ(child->got, root->got);
    EXPECT_TRUE(hidden->got.empty());
    // The answer without a comma still counts as handled, so it does not fall through to the
    // remembered callback.
    EXPECT_TRUE(r.calls.empty());
}

// ---------------------------------------------------------------- the dispatch table

TEST_F(BridgeTest, NotificationCodesRaiseTheirEventAndCountAsHandled) {
    struct Case {
        int code;
        // Returns a reference so that Add and RemoveById act on the bridge's own event. The
        // lambdas spell out the return type because a deduced one would drop the reference and
        // copy the event.
        Event<>& (*event)();
    };
    const Case cases[] = {
        {120, []() -> Event<>& { return ZNUtils::OnInterstitialStop(); }},
        {121, []() -> Event<>& { return ZNUtils::OnInterstitialFail(); }},
        {131, []() -> Event<>& { return ZNUtils::OnShowGDPRDialog(); }},
        {141, []() -> Event<>& { return ZNUtils::OnFeedListShow(); }},
        {142, []() -> Event<>& { return ZNUtils::OnFeedListHide(); }},
        {153, []() -> Event<>& { return ZNUtils::OnBannerShow(); }},
        {154, []() -> Event<>& { return ZNUtils::OnBannerHide(); }},
        {74, []() -> Event<>& { return ZNUtils::OnMoreGameButtonClickedCallback(); }},
        {81, []() -> Event<>& { return ZNUtils::OnChartboostParentControlCallback(); }},
        {84, []() -> Event<>& { return ZNUtils::OnMoreGameDialogClickedCallback(); }},
        {87, []() -> Event<>& { return ZNUtils::OnRateClickedCallback(); }},
    };
    Received r;
    // Catches any answer the dispatcher does not claim. The check after both loops expects it to
    // stay unused.
    ZNUtils::CallAction_Void_Callback(3, 1, "", r.Callback());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string answer = "0#$##$#" + std::to_string(c.code);
        // Without a subscriber the answer is still the dispatcher's.
        ZNUtils::Native_Callback(answer);
        int raised = 0;
        int id = c.event().Add([&] { ++raised; });
        ZNUtils::Native_Callback(answer);
        c.event().RemoveById(id);
        EXPECT_EQ(raised, 1);
    }
    // These codes are claimed although no event is checked for them here.
    for (int code : {144, 94, 95, 68, 69, 70}) ZNUtils::Native_Callback("0#$##$#" + std::to_string(code));
    EXPECT_TRUE(r.calls.empty());
    // False means not handled, and this result is what sends an answer on to the remembered
    // callback.
    EXPECT_FALSE(ZNUtils::HandleActionCallback(0, "", 5000));
}

// The first message appears with or without subscribers, the second only when there is one. One
// capture spans both answers, so the second message must be absent before the subscriber is added.
TEST_F(BridgeTest, BannerHideLogsBeforeRaising) {
    test_support::LogCapture log;
    ZNUtils::Native_Callback("0#$##$#154");
    EXPECT_TRUE(log.Has(LogType::Log, "OnBannerHide!!!!"));
    EXPECT_FALSE(log.Has(LogType::Log, "OnBannerHide not null!!!!"));
    ZNUtils::OnBannerHide().Add([] {});
    ZNUtils::Native_Callback("0#$##$#154");
    EXPECT_TRUE(log.Has(LogType::Log, "OnBannerHide not null!!!!"));
}

TEST_F(BridgeTest, InterstitialsSilenceTheAppAndRestoreItUnlessMuted) {
    std::vector<std::string> seen;
    // Each handler records the volume it sees, which shows that the volume changes before the
    // event is raised: 0 at the start and 1 at the stop. The cast to int keeps the text short and
    // loses nothing for these two values.
    ZNUtils::OnInterstitialStart().Add([&] { seen.push_back("start@" + std::to_string(static_cast<int>(AudioListener::volume()))); });
    ZNUtils::OnInterstitialStop().Add([&] { seen.push_back("stop@" + std::to_string(static_cast<int>(AudioListener::volume()))); });
    ZNUtils::Native_Callback("0#$#crosspromote#$#119");
    EXPECT_EQ(ZNUtils::interstitialSource(), "crosspromote");
    ZNUtils::Native_Callback("0#$#host#$#120");
    EXPECT_EQ(ZNUtils::interstitialSource(), "host");
    EXPECT_EQ(seen, (std::vector<std::string>{"start@0", "stop@1"}));

    // While muted, the stop answer and code 95 leave the volume at 0, yet the stop event is still
    // raised as the third entry. Once unmuted, 94 gives silence and 95 restores full volume.
    ZNSound2D::SetMute(true);
    ZNUtils::Native_Callback("0#$#crosspromote#$#120");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    ZNUtils::Native_Callback("0#$##$#95");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(seen.size(), 3u);
    ZNSound2D::SetMute(false);
    ZNUtils::Native_Callback("0#$##$#94");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    ZNUtils::Native_Callback("0#$##$#95");
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(BridgeTest, RewardAnswersNameTheKeyOfTheLastVideo) {
    std::vector<std::string> seen;
    // The label is captured by value because the parameter is gone once this outer lambda returns;
    // the list outlives the handlers' use and is taken by reference.
    auto record = [&](const char* what) {
        return [&seen, what](std::string key, int rewarded) {
            seen.push_back(std::string(what) + ":" + key + ":" + std::to_string(rewarded) + "@" +
                           std::to_string(static_cast<int>(AudioListener::volume())));
        };
    };
    ZNUtils::OnGetFreeRewardVideoStart().Add(record("start"));
    ZNUtils::OnGetFreeRewardVideoCallback().Add(record("reward"));
    ZNUtils::OnGetFreeRewardVideoClose().Add(record("close"));
    // Stores "bonus" as the current key. The answers carry a source such as "net-b" in their text,
    // so the key the handlers receive can only come from here.
    ZNUtils::PlayGetFreeRewardVideo("bonus", false);
    ZNUtils::Native_Callback("0#$#net-a#$#54");
    EXPECT_FALSE(ZNUtils::IsGetFreeUnlocked("bonus"));
    // Code 53 with a leading 1 unlocks the key and keeps the text as the source; the start answer,
    // 54, did not unlock it. The close answer, 55, restores the volume before its handlers run,
    // hence "@1" in the last entry.
    ZNUtils::Native_Callback("1#$#net-b#$#53");
    EXPECT_TRUE(ZNUtils::IsGetFreeUnlocked("bonus"));
    EXPECT_EQ(ZNUtils::rewardedVideoSource(), "net-b");
    ZNUtils::Native_Callback("1#$#net-c#$#55");
    EXPECT_EQ(seen, (std::vector<std::string>{"start:bonus:0@0", "reward:bonus:1@0", "close:bonus:1@1"}));
}

TEST_F(BridgeTest, AdClicksCarryTheirCountAndSource) {
    std::vector<int> clicks;
    // Without a subscriber the count is not read at all.
    ZNUtils::Native_Callback("0#$#x|early#$#122");
    EXPECT_EQ(ZNUtils::adClickSource(), "early");
    ZNUtils::OnAdsClick().Add([&](int n) { clicks.push_back(n); });
    ZNUtils::Native_Callback("0#$#7|banner#$#122");
    EXPECT_EQ(ZNUtils::adClickSource(), "banner");
    // Without a bar the whole text is the count, and the source keeps its earlier value.
    ZNUtils::Native_Callback("0#$#8#$#122");
    EXPECT_EQ(ZNUtils::adClickSource(), "banner");
    test_support::LogCapture log;
    // With a subscriber present the count is parsed before the source is stored. The failure on
    // "x" therefore leaves "banner" in place and raises no click.
    ZNUtils::Native_Callback("0#$#x|later#$#122");
    EXPECT_TRUE(log.Has(LogType::Error, "Native_Callback"));
    EXPECT_EQ(ZNUtils::adClickSource(), "banner");
    EXPECT_EQ(clicks, (std::vector<int>{7, 8}));
}

TEST_F(BridgeTest, ValueAnswersBecomeEventArguments) {
    std::vector<std::string> seen;
    ZNUtils::OnShareResultCallback().Add(
        [&](bool ok, std::string msg) { seen.push_back(std::string(ok ? "shared:" : "failed:") + msg); });
    ZNUtils::OnRequestCameraPermissionCallback().Add(
        [&](bool granted) { seen.push_back(granted ? "granted" : "denied"); });
    ZNUtils::OnOfferwallCallback().Add([&](int credits) { seen.push_back("credits:" + std::to_string(credits)); });
    // A share succeeds with 1 and fails with 2, so other non-zero numbers must not be taken as
    // true. The camera answer is decided by its text, compared with case: "Y" grants and "y"
    // denies. For the offerwall, the leading number is the credits, here 30.
    for (const char* answer : {"1#$#done#$#999", "2#$#done#$#999", "0#$#Y#$#6002", "0#$#y#$#6002", "30#$##$#91"})
        ZNUtils::Native_Callback(answer);
    EXPECT_EQ(seen, (std::vector<std::string>{"shared:done", "failed:done", "granted", "denied", "credits:30"}));
    EXPECT_EQ(ZNUtils::GetOnOfferwallCallbackInvokeListCount(), 1);
}

TEST_F(BridgeTest, TheQuitAnswerEndsTheRun) {
    ZNUtils::Native_Callback("0#$##$#16");
    // The answer sets a request on the run; the Runtime object itself stays alive and can still be
    // asked.
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(BridgeTest, MoreGameEventsComeOnlyFromInvokeMoreGameEvent) {
    std::vector<std::string> seen;
    ZNUtils::InvokeMoreGameEvent(true); // nobody listens: nothing happens
    ZNUtils::OnMoreGameShow().Add([&] { seen.push_back("show"); });
    ZNUtils::OnMoreGameHide().Add([&] { seen.push_back("hide"); });
    ZNUtils::InvokeMoreGameEvent(true);
    ZNUtils::InvokeMoreGameEvent(false);
    // Code 68 is claimed by the dispatcher but raises neither event, so the list stays at the two
    // entries made by the direct calls.
    ZNUtils::Native_Callback("0#$##$#68");
    EXPECT_EQ(seen, (std::vector<std::string>{"show", "hide"}));
}

} // namespace

namespace {

// Each event of the list is one event: what a script adds is what the accessor raises, and it is the run's.
TEST(ZNUtilsEventsTest, EveryListedEventReachesScriptsAndBelongsToTheRun) {
    engine::Log::SetConsoleEcho(false);
    std::vector<std::string> names;
    // Runs parallel to names: the same index gives an event's script name and a function that
    // reads its subscriber count through the C++ accessor.
    std::vector<std::function<std::size_t()>> counts;
// The list macro applies this to each event with its type and name. The name is used twice, as
// text for the script and as the accessor to call; the type is not needed for counting. A new
// event joins the test by itself, but the expected total has to be raised.
#define ZN_LIST_EVENT(type, name) \
    names.push_back(#name);       \
    counts.push_back([] { return ZNUtils::name().Count(); });
    ZN_UTILS_EVENTS(ZN_LIST_EVENT)
#undef ZN_LIST_EVENT
    ASSERT_EQ(names.size(), 21u);
    {
        engine::Runtime rt;
        engine::LuaState lua;
        engine::lua::ClassList classes;
        AddBridgeClasses(classes);
        ASSERT_TRUE(classes.RegisterInto(lua));
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            ASSERT_TRUE(lua.DoString("ZNUtils." + names[i] + ":Add(function() end)").ok);
            // The handler was added from Lua and is counted from C++, so a 1 shows that both reach
            // the same event.
            EXPECT_EQ(counts[i](), 1u);
        }
        // Closed while the run is alive: the interpreter takes its handlers out of the events as
        // it closes, so the counts below fall back to 0.
        lua.Close();
        for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(counts[i](), 0u) << names[i];
        // Left subscribed on purpose. It does not belong to the interpreter, so the end of the run
        // at the closing brace is what has to remove it.
        ZNUtils::OnBannerShow().Add([] {});
    }
    engine::Runtime next;
    EXPECT_EQ(ZNUtils::OnBannerShow().Count(), 0u) << "a new run starts without the last run's handlers";
}

} // namespace
