// The bridge's result rules, cached facts, install marks and small utilities.
#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/bridge/ZNUtils.h"
#include "core/services/PromotionHooks.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The Java class and method name under which the fixtures below script an answer. The third part
// of the key is an action number, so a test files a text under a number, calls the ZNUtils query
// that asks for that number, and checks what the query makes of the text.
const std::string BRIDGE = ZNUtils::JAVA_CLASS;
const std::string RETSTRING = "android_callaction_retstring";

// The base class is constructed before the member, which is why Path() can already be called while
// path is being initialised.
struct TempDir : test_support::TempFolder {
    TempDir() : test_support::TempFolder("znutils"), path(Path()) {}
    fs::path path;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // Drops a store left behind by another test. Preferences must stay usable afterwards,
        // since the play button test reads and writes them without setting a store.
        PlayerPrefs::SetStore(nullptr);
        JavaHost::Install(host);
    }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // Scripting the same action again replaces the earlier text; several tests change an answer
    // halfway and rely on this.
    void Answer(int action, std::string text) { host->Answer(BRIDGE, RETSTRING, action, std::move(text)); }
    // Counts the recorded calls that carry this action, each comparison adding 0 or 1. The count
    // runs from the creation of the host or the last ClearCalls.
    std::size_t Asked(int action) {
        std::size_t n = 0;
        for (const JavaCall& c : host->CallsTo(RETSTRING)) n += c.action == action;
        return n;
    }

    // Held by pointer so that a test can end one run and begin another within the same fixture.
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
};

// ---------------------------------------------------------------- result rules

TEST_F(DeviceTest, YesNoQueriesCompareTheAnswerWithOneFixedText) {
    // The query is a std::function because some queries take arguments, which a lambda has to bind
    // first.
    struct Case {
        const char* name;
        int action;
        std::function<bool()> query;
        const char* yes;
    };
    const Case cases[] = {
        {"IsNetworkAvailable", 64, &ZNUtils::IsNetworkAvailable, "Y"},
        {"IsWifiNetworkAvailable", 104, &ZNUtils::IsWifiNetworkAvailable, "Y"},
        {"IsAdsVisible", 36, &ZNUtils::IsAdsVisible, "Y"},
        {"IsAdsReallyVisible", 57, &ZNUtils::IsAdsReallyVisible, "Y"},
        {"CheckPermission", 6000, [] { return ZNUtils::CheckPermission("p"); }, "Y"},
        {"IsInterstitialReady", 118, &ZNUtils::IsInterstitialReady, "1"},
        {"IsOfferwallReady", 93, &ZNUtils::IsOfferwallReady, "1"},
        {"IsGetFreeRewardVideoReady", 52, [] { return ZNUtils::IsGetFreeRewardVideoReady(false, ""); }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Near misses matter here: "y" checks the case, " Y" that nothing is trimmed, "YES" that a
        // prefix is not enough. "1" must also fail a query that wants "Y", and the other way
        // round.
        for (const char* answer : {"Y", "1", "y", "YES", "N", "0", " Y", ""}) {
            Answer(c.action, answer);
            // The std::string makes this a comparison of texts; two const char pointers would be
            // compared by address.
            EXPECT_EQ(c.query(), std::string(answer) == c.yes) << "answer '" << answer << "'";
        }
    }
}

TEST_F(DeviceTest, MoreGamesAreEnabledUnlessTheHostSaysExactlyZero) {
    // "00" enables the games, so the answer is compared as text: read as a number it would be 0
    // and disable them. The empty answer counts as enabled too, unlike in the yes/no queries.
    for (auto [answer, enabled] : {std::pair{"0", false}, {"", true}, {"1", true}, {"N", true}, {"00", true}}) {
        Answer(79, answer);
        EXPECT_EQ(ZNUtils::IsMoreGameEnabled(), enabled) << "answer '" << answer << "'";
    }
}

TEST_F(DeviceTest, ConsentIsReportedOnlyWhenTheHostGivesIt) {
    using S = ZNUtils::GDPRConsentStatus;
    // A leading 0 decides alone: "01" is still not initialised, whatever the second digit says.
    // The second digit counts only after a leading 1.
    for (auto [answer, status] : {std::pair{"00", S::SDK_NOT_INITIALIZED}, {"01", S::SDK_NOT_INITIALIZED},
                                  {"10", S::NO_USER_CONSENT}, {"11", S::HAS_USER_CONSENT}, {"", S::SDK_NOT_INITIALIZED},
                                  {"Y", S::HAS_USER_CONSENT}}) {
        Answer(138, answer);
        EXPECT_EQ(ZNUtils::GetGDPRAdsConsent(), status) << "answer '" << answer << "'";
    }
    // No host answer at all, and the desktop host that answers "": nobody has consented.
    host = std::make_shared<ScriptableJavaHost>();
    // The new host has nothing scripted for 138, so the query falls through to this default.
    // nullopt means no answer at all, which is a different case from an empty text.
    host->defaultAnswer = std::nullopt;
    JavaHost::Install(host);
    EXPECT_EQ(ZNUtils::GetGDPRAdsConsent(), S::SDK_NOT_INITIALIZED);
    JavaHost::Install(nullptr);
    EXPECT_EQ(ZNUtils::GetGDPRAdsConsent(), S::SDK_NOT_INITIALIZED);
}

TEST_F(DeviceTest, AdSizeIsReadFromAParenthesisedPair) {
    struct Case {
        const char* answer;
        float w, h;
    };
    // The results fit a read that drops the first and last character unchecked, splits at the
    // first comma and turns each unreadable half into 0. "320,50" becomes "20,5" and gives 20 and
    // 5; "(1,2,3)" gives 1 and the unreadable "2,3", so 0. Without a comma both halves are 0.
    for (Case c : {Case{"(320,50)", 320, 50}, Case{"(728.5, 90)", 728.5f, 90}, Case{"(-1,-2)", -1, -2},
                   Case{"320", 0, 0}, Case{",50)", 0, 0}, Case{"", 0, 0}, Case{"(a,b)", 0, 0},
                   Case{"(1,2,3)", 1, 0}, Case{"320,50", 20, 5}, Case{"(320,x)", 320, 0}, Case{"(x,50)", 0, 50}}) {
        Answer(102, c.answer);
        Vector2 size = ZNUtils::GetAdsRealSize(ZNUtils::ADSIZE_BANNER);
        EXPECT_EQ(size.x, c.w) << c.answer;
        EXPECT_EQ(size.y, c.h) << c.answer;
        // The answer is read as any position text is.
        EXPECT_EQ(size, ZNUtils::ParsePositionString(c.answer)) << c.answer;
    }
}

// ---------------------------------------------------------------- facts

TEST_F(DeviceTest, RunFactsAreAskedOncePerRunAndTheEmptyChannelIsUnknown) {
    Answer(126, "");
    Answer(33, "phone");
    Answer(78, "GooglePlay");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ZNUtils::GetChannelName(), "unknown");
        EXPECT_EQ(ZNUtils::GetDeviceType(), "phone");
        EXPECT_EQ(ZNUtils::GetPlatformStoreName(), "GooglePlay");
        // Changed after the first round, so a query that asked again would return the new text in
        // round two. The empty channel answer is remembered as "unknown" as well and is not
        // retried.
        Answer(126, "GOOGLE_PLAY");
        Answer(33, "tablet");
    }
    EXPECT_EQ(Asked(126), 1u);
    EXPECT_EQ(Asked(33), 1u);
    EXPECT_EQ(Asked(78), 1u);

    // A new run asks again.
    rt.reset();
    // The old runtime is reset first; a plain assignment would construct the new one while the old
    // one was still alive.
    rt = std::make_unique<Runtime>();
    host->ClearCalls();
    // The same host goes into the new run. ClearCalls removed only the recorded calls: the answers
    // scripted in the loop are still there and are what the next two checks expect.
    JavaHost::Install(host);
    EXPECT_EQ(ZNUtils::GetChannelName(), "GOOGLE_PLAY");
    EXPECT_EQ(ZNUtils::GetDeviceType(), "tablet");
}

TEST_F(DeviceTest, DeviceIdFallsBackToTheVendorIdOnlyWhenTheAdIdIsEmpty) {
    Answer(105, "ifa-1");
    Answer(112, "ifv-1");
    EXPECT_EQ(ZNUtils::GetDeviceUID(), "ifa-1");
    // The vendor id is not even asked for while the ad id has a text.
    EXPECT_EQ(Asked(112), 0u);
    // The changed answer takes effect within the same run, so the device id is not remembered the
    // way the run facts are.
    Answer(105, "");
    EXPECT_EQ(ZNUtils::GetDeviceUID(), "ifv-1");
    EXPECT_EQ(Asked(112), 1u);
}

TEST_F(DeviceTest, PlainFactsAreTheHostsAnswerAsItIs) {
    struct Case {
        int action;
        std::string (*query)();
    };
    for (Case c : {Case{18, &ZNUtils::GetThisAppVerName}, Case{73, &ZNUtils::GetAppBundleID},
                   Case{107, &ZNUtils::GetFerroltBIStyleDeviceType}, Case{106, &ZNUtils::GetDeviceOSFullname},
                   Case{134, &ZNUtils::GetLocaleCountryCode}, Case{3006, &ZNUtils::GetNativeAdInfo}}) {
        // The leading space would expose trimming, and the number in the text would expose a query
        // that asks for the wrong action.
        Answer(c.action, " answer " + std::to_string(c.action));
        EXPECT_EQ(c.query(), " answer " + std::to_string(c.action));
    }
}

// ---------------------------------------------------------------- install marks over runs

class InstallMarksTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEcho(false); }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // One app run on the same persistent folder; the store is closed afterwards without a save, as a killed
    // app leaves it.
    void Run(const char* nativeAnswer, const std::function<void()>& body) {
        // A new store object for each run, so the preferences pass from one run to the next only
        // through prefs.db.
        auto store = std::make_shared<PreferencesStore>();
        // A failed ASSERT leaves only Run, not the calling test: the body is skipped and the test
        // goes on with its next run.
        ASSERT_TRUE(store->Open(folder.path / "prefs.db"));
        PlayerPrefs::SetStore(store);
        RuntimeOptions options;
        options.app.persistentDataPath = folder.path;
        Runtime rt(options);
        auto host = std::make_shared<ScriptableJavaHost>();
        host->Answer(BRIDGE, RETSTRING, 136, nativeAnswer);
        JavaHost::Install(host);
        body();
        // Detached before it is closed, so that PlayerPrefs does not keep a closed store. The
        // local runtime is destroyed later still, at the end of the function.
        PlayerPrefs::SetStore(nullptr);
        store->Close();
    }
    // One folder for all runs of a test and a new one for each test, so marks carry over between
    // runs but not between tests.
    TempDir folder;
};

TEST_F(InstallMarksTest, TheFirstRunLastsUntilTheSecondStartAndSurvivesAKill) {
    // Start is what sets the ad rule here: it is off before the call and on after it. The
    // first-run answer stays true until the end of this run.
    Run("Y", [] {
        EXPECT_TRUE(ZNUtils::IsFirstRunAfterInstall());
        EXPECT_FALSE(ZNUtils::IsUseNewAndroidAdRule());
        ZNUtils::Start("a", "b");
        EXPECT_TRUE(ZNUtils::s_started());
        EXPECT_TRUE(ZNUtils::IsFirstRunAfterInstall());
        EXPECT_TRUE(ZNUtils::IsUseNewAndroidAdRule());
    });
    // The host answers with an empty text this time, so the ad rule can only come from the mark
    // stored by the first run. The started flag belongs to the runtime and is false again.
    Run("", [] {
        EXPECT_FALSE(ZNUtils::s_started());
        EXPECT_TRUE(ZNUtils::IsFirstRunAfterInstall());
        EXPECT_TRUE(ZNUtils::IsUseNewAndroidAdRule());
        ZNUtils::Start("a", "b");
        EXPECT_FALSE(ZNUtils::IsFirstRunAfterInstall());
    });
    // Start is not called here; both values come from the file, which shows that the second
    // Start's change was kept without an explicit save.
    Run("", [] {
        EXPECT_FALSE(ZNUtils::IsFirstRunAfterInstall());
        EXPECT_TRUE(ZNUtils::IsUseNewAndroidAdRule());
    });
}

TEST_F(InstallMarksTest, TheNativeVersionMarkNeedsTheHostsYesAndIsKept) {
    Run("N", [] {
        ZNUtils::SetTavroNativeAndroidVersion(3);
        EXPECT_FALSE(ZNUtils::IsUseNewAndroidAdRule());
    });
    // Nothing is checked in this run. The next one reads the mark back with an empty host answer,
    // so only the stored mark can make it true.
    Run("Y", [] { ZNUtils::SetTavroNativeAndroidVersion(3); });
    Run("", [] { EXPECT_TRUE(ZNUtils::IsUseNewAndroidAdRule()); });
}

// ---------------------------------------------------------------- small utilities

TEST_F(DeviceTest, ClicksWithinTheGapOfTheirKeyAreRefused) {
    rt->Step(10.0f);
    EXPECT_TRUE(ZNUtils::CanClick("a", 3));
    EXPECT_TRUE(ZNUtils::CanClick(3)); // its own key
    rt->Step(2.0f);
    EXPECT_FALSE(ZNUtils::CanClick("a", 3));
    EXPECT_TRUE(ZNUtils::CanClick("b", 3));
    // The elapsed time must be greater than the gap: 13 - 10 = 3 is refused, 13.5 - 10 = 3.5 is
    // accepted. Refused clicks do not restart the gap, or the click at 13 would block the one at
    // 13.5.
    rt->Step(1.0f); // 13 s: exactly the gap after the first accepted click
    EXPECT_FALSE(ZNUtils::CanClick("a", 3));
    rt->Step(0.5f);
    EXPECT_TRUE(ZNUtils::CanClick("a", 3));
    EXPECT_FALSE(ZNUtils::CanClick("a", 3));
    // Even a gap of 0 refuses a second click at the same moment, because 0 is not greater than 0.
    EXPECT_FALSE(ZNUtils::CanClick("a", 0));
}

TEST_F(DeviceTest, Md5HashesTheTextAsAscii) {
    EXPECT_EQ(ZNUtils::Md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(ZNUtils::Md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Non-ASCII text becomes question marks before hashing, one for each UTF-16 unit and not for
    // each byte. Two or three bytes forming one character give one mark, while the four-byte
    // character below needs a surrogate pair and gives two.
    EXPECT_EQ(ZNUtils::Md5("caf\xC3\xA9"), ZNUtils::Md5("caf?"));
    EXPECT_EQ(ZNUtils::Md5("\xE4\xBD\xA0"), ZNUtils::Md5("?"));
    EXPECT_EQ(ZNUtils::Md5("a\xF0\x9F\x98\x80"), ZNUtils::Md5("a??"));
    // The literal is split because the b would otherwise be read as another digit of the hex
    // escape.
    EXPECT_EQ(ZNUtils::Md5("\xFF" "b"), ZNUtils::Md5("?b"));
}

TEST_F(DeviceTest, RandomChoicesStayInRange) {
    EXPECT_EQ(ZNUtils::RandomInt(0), 0);
    EXPECT_EQ(ZNUtils::RandomInt(-4), 0);
    std::set<int> ints;
    std::set<std::string> texts;
    // With even odds, the chance that 400 draws miss one of three values is about (2/3)^400, so
    // the exact sets below are in practice always reached.
    for (int i = 0; i < 400; ++i) {
        ints.insert(ZNUtils::RandomInt(3));
        texts.insert(ZNUtils::getRandomString("a|||b|||||c"));
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));
    // The separator is three bars, matched from the left. After "b" come five bars: three
    // separate, and the other two stay with the last piece as "||c".
    EXPECT_EQ(texts, (std::set<std::string>{"a", "b", "||c"}));
    EXPECT_EQ(ZNUtils::getRandomString("solo"), "solo");
}

TEST_F(DeviceTest, DatesAreDigitsOnly) {
    std::string ymd = ZNUtils::GetSystemYMD(), full = ZNUtils::GetSystemYMDHMS();
    // Eight digits are a four-digit year with two each for month and day; hour, minute and second
    // bring it to 14. Single-digit values must therefore be padded with a zero.
    EXPECT_EQ(ymd.size(), 8u);
    EXPECT_EQ(full.size(), 14u);
    EXPECT_EQ(full.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(DeviceTest, RewardMarksLiveInMemoryForTheRun) {
    ZNUtils::SetGetFreeUnlocked("gem", true);
    ZNUtils::SetGetFreeUnlocked("coin", true);
    // Playing the video takes back the mark of its own key and remembers that key; other keys keep
    // theirs.
    ZNUtils::PlayGetFreeRewardVideo("gem", true);
    EXPECT_FALSE(ZNUtils::IsGetFreeUnlocked("gem"));
    EXPECT_TRUE(ZNUtils::IsGetFreeUnlocked("coin"));
    EXPECT_EQ(ZNUtils::GetLastRewardVideoLockKey(), "gem");
    // The message does not contain the key, so the unlock goes to the one remembered from the last
    // video, "gem".
    ZNUtils::Native_Callback("1#$##$#53");
    EXPECT_TRUE(ZNUtils::IsGetFreeUnlocked("gem"));
    ZNUtils::ClearGetFreeUnlocked();
    EXPECT_FALSE(ZNUtils::IsGetFreeUnlocked("coin"));
    EXPECT_FALSE(ZNUtils::IsGetFreeUnlocked("never"));
}

TEST_F(DeviceTest, ThePlayButtonAdOnlyClearsTheFirstPlayMark) {
    ZNUtils::ShowChartboostOnPlayButton();
    // The fallback of 1 differs from the expected 0, so reading 0 proves that the key was really
    // written. The next check shows that the write was also saved at once.
    EXPECT_EQ(PlayerPrefs::GetInt(ZNUtils::PREF_FIRST_PLAY, 1), 0);
    EXPECT_FALSE(PlayerPrefs::Store()->HasUnsavedChanges());
    EXPECT_EQ(host->CallCount(), 0u);
}

TEST_F(DeviceTest, PromotionIsReachedThroughItsHook) {
    int inits = 0;
    // The hook captures a local by reference and outlives this test unless it is cleared, hence
    // the reset below. With no hook set, InitPromote must do nothing; calling an empty
    // std::function would throw.
    PromotionHooks::doInit = [&] { ++inits; };
    ZNUtils::InitPromote();
    PromotionHooks::doInit = nullptr;
    ZNUtils::InitPromote();
    EXPECT_EQ(inits, 1);
}

TEST_F(DeviceTest, TheSharedInstanceIsOnePerRun) {
    auto a = ZNUtils::SharedInstance();
    EXPECT_EQ(a, ZNUtils::SharedInstance());
    rt.reset();
    // The instance belongs to the run, so ending the runtime must end it too.
    rt = std::make_unique<Runtime>();
    EXPECT_NE(a, ZNUtils::SharedInstance());
}

} // namespace
