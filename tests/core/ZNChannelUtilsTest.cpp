// The channel switches and the ads class.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/bridge/ZNAdUtils.h"
#include "core/bridge/ZNChannelUtils.h"
#include "core/services/PromotionHooks.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

const std::string CHANNEL = ZNChannelUtils::JAVA_CLASS;
const std::string CHANNEL_METHOD = ZNChannelUtils::JAVA_METHOD;

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        JavaHost::Install(host);
    }
    // The hook is static, and one test sets it to a lambda that refers to its own locals. Left in
    // place, it would outlive them.
    void TearDown() override { PromotionHooks::isMoreGameEnabled = nullptr; }
    // Fixes the text that the host returns for one action code of the channel class.
    void Answer(int action, std::string text) { host->Answer(CHANNEL, CHANNEL_METHOD, action, std::move(text)); }

    Runtime rt;
    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
};

// Runs seven switches against five answers each. Only "Y" counts as yes; lower case, longer words
// and an empty text all mean no.
TEST_F(ChannelTest, SwitchesAreYesOnlyForAnExactYAndAskEveryTime) {
    struct Case {
        const char* name;
        int action;
        bool (*query)();
    };
    const Case cases[] = {
        {"IsAllowInfo", 1101, &ZNChannelUtils::IsAllowInfo},
        {"IsAllowLikeUs", 1102, &ZNChannelUtils::IsAllowLikeUs},
        {"IsAllowContactUs", 1103, &ZNChannelUtils::IsAllowContactUs},
        {"IsAllowRateUs", 1104, &ZNChannelUtils::IsAllowRateUs},
        {"IsAllowReadBtn", 1106, &ZNChannelUtils::IsAllowReadBtn},
        {"IsAllowForParent", 1108, &ZNChannelUtils::IsAllowForParent},
        {"IsNotchScreen", 1501, &ZNChannelUtils::IsNotchScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the calls of the previous switch, so that the count below belongs to this one
        // alone.
        host->ClearCalls();
        // The first element spells out std::pair so that the type of the list can be deduced; the
        // others are converted to it.
        for (auto [answer, yes] : {std::pair{"Y", true}, {"y", false}, {"YES", false}, {"", false}, {"N", false}}) {
            Answer(c.action, answer);
            EXPECT_EQ(c.query(), yes) << "answer '" << answer << "'";
        }
        auto calls = host->Calls();
        // Five queries must make five host calls, which shows that no answer is cached.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[0].className, CHANNEL);
        EXPECT_EQ(calls[0].method, CHANNEL_METHOD);
        EXPECT_EQ(calls[0].action, c.action);
        EXPECT_EQ(calls[0].text, "");
        // The yes or no travels as text: the host is asked for a string, and the comparison with
        // "Y" is made on this side.
        EXPECT_TRUE(calls[0].wantsString);
    }
    // The transport's bool call never sends its parameter.
    host->ClearCalls();
    ZNChannelUtils::CallAction_RetBool(1101, "ignored");
    EXPECT_EQ(host->Calls().at(0).text, "");
}

TEST_F(ChannelTest, NotchWidthIsADecimalIntOrZero) {
    // The whole text has to be an integer: "12px" and "1e3" give 0 instead of 12 and 1. A negative
    // number passes through unchanged and is not raised to 0.
    for (auto [answer, width] : {std::pair{"96", 96}, {"", 0}, {"12px", 0}, {"-4", -4}, {"1e3", 0}}) {
        Answer(1502, answer);
        EXPECT_EQ(ZNChannelUtils::GetNotchWidth(), width) << "answer '" << answer << "'";
    }
    // Covers a host that gives no answer at all, which is not the same as an empty text. The
    // default answer is cleared as well, so that it cannot step in.
    host->defaultAnswer = std::nullopt;
    host->Answer(CHANNEL, CHANNEL_METHOD, 1502, [](const JavaCall&) { return std::optional<std::string>(); });
    EXPECT_EQ(ZNChannelUtils::GetNotchWidth(), 0);
}

// The device language is a start option of the Runtime, so each case builds its own Runtime and
// the shared fixture is not used.
TEST(ChannelLanguageTest, TheChannelNamesTheLanguageElseTheDeviceDoes) {
    Log::SetConsoleEcho(false);
    struct Case {
        const char* answer;
        SystemLanguage device;
        SystemLanguage expected;
    };
    // Only the exact lower-case words "chinese" and "english" decide. With other answers the
    // device does: its three Chinese values give Chinese, and the other languages tried give
    // English. So "Chinese" on an English device ends as English, and "zh" on a Chinese device
    // gives Chinese because of the device.
    for (Case c : {Case{"chinese", SystemLanguage::English, SystemLanguage::Chinese},
                   Case{"english", SystemLanguage::ChineseSimplified, SystemLanguage::English},
                   Case{"Chinese", SystemLanguage::English, SystemLanguage::English},
                   Case{"", SystemLanguage::ChineseSimplified, SystemLanguage::Chinese},
                   Case{"", SystemLanguage::ChineseTraditional, SystemLanguage::Chinese},
                   Case{"zh", SystemLanguage::Chinese, SystemLanguage::Chinese},
                   Case{"", SystemLanguage::Japanese, SystemLanguage::English},
                   Case{"french", SystemLanguage::French, SystemLanguage::English}}) {
        SCOPED_TRACE(std::string(c.answer) + "/" + std::to_string(static_cast<int>(c.device)));
        RuntimeOptions options;
        options.app.systemLanguage = c.device;
        Runtime rt(options);
        auto host = std::make_shared<ScriptableJavaHost>();
        host->Answer(CHANNEL, CHANNEL_METHOD, 1402, c.answer);
        JavaHost::Install(host);
        EXPECT_EQ(ZNChannelUtils::GetLanguageByChannel(), c.expected);
        // The channel is asked once per query, also when its answer is not used.
        EXPECT_EQ(host->CallCount(), 1u);
    }
}

TEST_F(ChannelTest, MoreGamesAskThePromotionClientNotTheHost) {
    // With no hook set the answer is no.
    EXPECT_FALSE(ZNChannelUtils::IsAllowMoreGame());
    bool hasEntries = false;
    int asked = 0;
    PromotionHooks::isMoreGameEnabled = [&] {
        ++asked;
        return hasEntries;
    };
    EXPECT_FALSE(ZNChannelUtils::IsAllowMoreGame());
    hasEntries = true;
    EXPECT_TRUE(ZNChannelUtils::IsAllowMoreGame());
    // The hook is called on each query, so a change of hasEntries shows at once.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(host->CallCount(), 0u);
}

// The level is sent as its number in text form, so LEVEL_RESUME becomes "2" under action 2000. The
// ad switch text goes out unchanged under action 2100.
TEST_F(ChannelTest, AdCommandsGoToTheAdsClass) {
    ZNAdUtils::ShowChartboost(ZNAdUtils::ChartboostLevel::LEVEL_RESUME);
    ZNAdUtils::SetAdSwitch("splash_off");
    auto calls = host->Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const JavaCall& c : calls) {
        EXPECT_EQ(c.className, "com.tavro.jni.AdUtils");
        EXPECT_EQ(c.method, "android_call_action_void");
        EXPECT_FALSE(c.wantsString);
    }
    EXPECT_EQ(calls[0].action, 2000);
    EXPECT_EQ(calls[0].text, "2");
    EXPECT_EQ(calls[1].action, 2100);
    EXPECT_EQ(calls[1].text, "splash_off");
}

TEST_F(ChannelTest, ScriptsReachBothClassesUnderTheirNamespace) {
    Answer(1104, "Y");
    Answer(1502, "44");
    LuaState lua;
    lua::ClassList classes;
    classes.Add<ZNChannelUtils>("TAVRO.ZNChannelUtils").Add<ZNAdUtils>("TAVRO.ZNAdUtils");
    ASSERT_TRUE(classes.RegisterInto(lua));
    // The dotted class names make TAVRO a table that holds both classes. Only two answers were
    // set, so the other switches must come out as no. The language arrives as its number, 10 for
    // English, and CallAction_RetStr is not offered to scripts. IOSInGameEnabled must still be
    // false when the script starts.
    auto result = lua.DoString(R"(
        local C, A = TAVRO.ZNChannelUtils, TAVRO.ZNAdUtils
        assert(C.IsAllowRateUs() and not C.IsAllowInfo() and not C.IsAllowMoreGame())
        assert(C.GetNotchWidth() == 44 and not C.IsNotchScreen())
        assert(C.GetLanguageByChannel() == 10)
        assert(C.CallAction_RetStr == nil)
        A.ShowChartboost(A.ChartboostLevel.LEVEL_PICTURE)
        assert(A.IOSInGameEnabled == false)
        A.IOSInGameEnabled = true
        return A.IOSInGameEnabled
    )");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.Get<bool>(), true);
    // The assignment in the script has changed the C++ static itself, not a copy on the Lua side.
    EXPECT_TRUE(ZNAdUtils::IOSInGameEnabled());
    EXPECT_EQ(host->Calls().back().text, "3");
}

} // namespace
