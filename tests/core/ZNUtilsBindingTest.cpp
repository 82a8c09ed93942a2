// What scripts see of the bridge.
#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"

#include <filesystem>
#include <memory>
#include <string>

#include "core/bridge/BridgeBindings.h"
#include "core/bridge/ZNUtils.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineClasses.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/TestFiles.h"

using namespace engine;

namespace {

// Runs Lua scripts against the registered bridge classes and checks both directions: the text that
// reaches a scripted Java host, and the values, callbacks and events that come back. The fixture
// builds a run, installs the host and registers the classes in one interpreter, to which each test
// hands its code. A script can also play the host's part by passing an answer to Native_Callback.
// Values set from Lua are read back through the C++ accessors, because both sides share one state.
const std::string BRIDGE = ZNUtils::JAVA_CLASS;

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        PlayerPrefs::SetStore(nullptr);
        rt = std::make_unique<Runtime>(Options());
        JavaHost::Install(host);
        lua::ClassList classes;
        AddEngineClasses(classes);
        AddBridgeClasses(classes);
        // A fatal failure here makes gtest skip the test body, so no script runs against a
        // half-registered interpreter.
        ASSERT_TRUE(classes.RegisterInto(lua));
    }
    static RuntimeOptions Options() {
        RuntimeOptions options;
        options.app.streamingAssetsPath = test_support::FixturePath("core", "shipped");
        return options;
    }
    // A script error, including a failed Lua assert, is recorded with its message but does not
    // stop the test. The placeholder then comes back, so the caller's comparison fails too; a
    // script that returns no text ends the same way.
    std::string Run(const char* code) {
        LuaCallResult r = lua.DoString(code);
        EXPECT_TRUE(r.ok) << r.error;
        return r.Get<std::string>().value_or("<no text>");
    }

    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    std::unique_ptr<Runtime> rt;
    // Declared after rt, so it is destroyed first and its handlers go while the run still exists.
    LuaState lua;
};

TEST_F(BindingTest, ScriptsSendActionsAndReadAnswers) {
    host->Answer(BRIDGE, "android_callaction_retstring", 126, "GOOGLE_PLAY");
    host->Answer(BRIDGE, "android_callaction_retstring", 138, "10");
    host->Answer(BRIDGE, "android_callaction_retstring", 102, "(320,50)");
    EXPECT_EQ(Run(R"(
        ZNUtils.ShowAds("ban1", ZNUtils.ADSIZE_BANNER, ZNUtils.ADPOS_X_CENTER, ZNUtils.ADPOS_Y_BOTTOM)
        ZNUtils.CallAction_Void(ZNUtils._ACTION_VOID_HIDE_ADS, "raw")
        ZNUtils.SendEMail("a@b.c")
        ZNUtils.UmengEvent("ev", {"x", "y"})
        assert(ZNUtils.GetGDPRAdsConsent() == ZNUtils.GDPRConsentStatus.NO_USER_CONSENT)
        assert(ZNUtils.ChartboostLocation.HomeScreen == 2 and ZNUtils.ReviewStatus.Uninitialized == -1)
        assert(ZNUtils.ACTION_RESULT_YES == "Y" and ZNUtils.ACTION_VOID_CALLBACK_SHARE_RESULT == 999)
        assert(ZNUtils.HandleActionCallback == nil and ZNUtils.getRandomString == nil)
        assert(ZNUtils.ACTION_MESSAGE_SEPARATOR[0] == "#$#")
        assert(ZNUtils.SharedInstance ~= nil)
        assert(ZNApplication.AppInstance == nil and ZNSound2D.IsPlaying(1025) == false)
        assert(TAVRO.ZNChannelUtils.IsAllowInfo() == false and TAVRO.ZNAdUtils.ChartboostLevel.LEVEL_RESUME == 2)
        local size = ZNUtils.GetAdsRealSize(ZNUtils.ADSIZE_BANNER)
        assert(size.x == 320 and size.y == 50)
        return ZNUtils.GetChannelName()
    )"),
              "GOOGLE_PLAY");
    // The filter leaves out string queries such as GetChannelName, so the four entries are the
    // script's first four statements in order.
    auto voids = host->CallsTo("android_callaction_void");
    ASSERT_EQ(voids.size(), 4u);
    EXPECT_EQ(voids[0].text, "1,-2,-2,0,0,ban1,0,0");
    EXPECT_EQ(voids[1].action, 13);
    EXPECT_EQ(voids[1].text, "raw");
    EXPECT_EQ(voids[2].text, "a@b.c");
    EXPECT_EQ(voids[3].text, "ev,x,y");
}

// The tag and value come from the answer: "5#$#Y#$#3" gives "5Y". Code 53 carries no key, so "gem"
// is the one remembered from PlayGetFreeRewardVideo, followed by the leading 1.
TEST_F(BindingTest, ScriptCallbacksAndEventsReceiveTheAnswers) {
    EXPECT_EQ(Run(R"(
        local seen = {}
        ZNUtils.ShowMessageBoxYesNo("T", "M", 5, function(tag, value) seen[#seen + 1] = tag .. value end)
        ZNUtils.OnInterstitialStart:Add(function() seen[#seen + 1] = "start:" .. ZNUtils.interstitialSource end)
        ZNUtils.OnGetFreeRewardVideoCallback:Add(function(key, rewarded) seen[#seen + 1] = key .. rewarded end)
        ZNUtils.PlayGetFreeRewardVideo("gem", false)
        ZNUtils.Native_Callback("5#$#Y#$#3")
        ZNUtils.Native_Callback("0#$#crosspromote#$#119")
        ZNUtils.Native_Callback("1#$##$#53")
        assert(ZNUtils.IsGetFreeUnlocked("gem"))
        ZNUtils.s_started = true
        ZNUtils.adClickSource = "mine"
        return table.concat(seen, ",")
    )"),
              "5Y,start:crosspromote,gem1");
    EXPECT_TRUE(ZNUtils::s_started());
    EXPECT_EQ(ZNUtils::adClickSource(), "mine");
    EXPECT_EQ(host->CallsTo("android_callaction_void_callback").at(0).text, "T|M");
}

// The expected literal is split after \xAC because a hex escape takes in all hex digits that
// follow, and the 3 would become part of it.
TEST_F(BindingTest, TheProductListReachesScriptsAsTables) {
    EXPECT_EQ(Run(R"(
        local list = ZNUtils.GetProductInfoList()
        assert(#list == 2)
        assert(list[2].productPriceNumber == 9.99)
        return list[1].productID .. "=" .. ZNUtils.GetProductPriceByIapId("coins_100")
    )"),
              "coins_100=\xE2\x82\xAC" "3,00");
}

TEST_F(BindingTest, AnInterpreterThatOutlivesItsRunFindsTheEventsGone) {
    Run(R"(ZNUtils.OnBannerShow:Add(function() end) return "")");
    EXPECT_EQ(ZNUtils::OnBannerShow().Count(), 1u);
    // Resetting first ends the old run before the next begins; assigning directly would build the
    // new Runtime while the old one was alive.
    rt.reset();
    rt = std::make_unique<Runtime>();
    // Called directly because Run would report the expected error as a test failure.
    LuaCallResult r = lua.DoString("ZNUtils.OnBannerShow:Add(function() end)");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ZNUtils::OnBannerShow().Count(), 0u);
    lua.Close();
}

} // namespace
