/*
 * Checks which language the text lookup, the font choice and the promote-game pick follow, with
 * the channel's answers scripted by a fake Java host. The host reads its language answer from a
 * fixture member at call time, so a test switches language by assigning that member. Tests that
 * depend on settings register a settings asset themselves, and the setting cache is reset before
 * and after each test because it does not belong to the fixture object. Captured log lines let the
 * missing-key case be checked by its exact message.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/bridge/ZNChannelUtils.h"
#include "core/config/I18N.h"
#include "core/config/LocalizeUtil.h"
#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/math/Random.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

class I18NTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        SettingReader::ResetCache();
        // One line per key, in the form key=English|||Chinese. The key "nothing" is absent on
        // purpose for the missing-key test.
        Resources::Register("words", std::make_shared<TextAsset>("words", "hello=Hello|||你好\nbye=Bye|||再见\n"));
        host = std::make_shared<ScriptableJavaHost>();
        // The lambda captures the fixture and reads language when the call arrives, so assigning
        // the member later changes the next answer without a new script.
        host->Answer("com.tavro.jni.ChannelUtils", "android_call_action_return_string", 1402,
                     [this](const JavaCall&) { return std::optional<std::string>(language); });
        // The promote-game tests depend on this answer: the keys "a_alpha" and "c_alpha" belong to
        // the channel, "b_beta" does not.
        host->Answer("zn.utils.KXLibraryAndroid", "android_callaction_retstring", 126, std::string("alpha"));
        JavaHost::Install(host);
    }
    void TearDown() override {
        SettingReader::ResetCache();
    }
    // Declared first, so it is built before the other members and destroyed after them.
    Runtime rt;
    std::shared_ptr<ScriptableJavaHost> host;
    std::string language = "english";
    test_support::LogCapture log;
};

TEST_F(I18NTest, AnswersInTheChannelsLanguageAndFollowsItsChanges) {
    EXPECT_EQ(I18N::Get("hello"), "Hello");
    EXPECT_FALSE(I18N::isChinese());
    language = "chinese";
    EXPECT_FALSE(I18N::isChinese()); // isChinese does not ask the channel again
    // Get asks the channel anew and thereby updates what isChinese answers, which is why the same
    // check turns true on the next line.
    EXPECT_EQ(I18N::Get("hello"), "你好");
    EXPECT_TRUE(I18N::isChinese());
    EXPECT_EQ(I18N::Get("bye"), "再见");
}

TEST_F(I18NTest, AMissingKeyIsLoggedAndAnsweredEmpty) {
    EXPECT_EQ(I18N::Get("nothing"), "");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "No text for :nothing");
}

TEST_F(I18NTest, OtherAnswersFallBackToTheSystemLanguage) {
    // An empty answer names neither language, so the system language decides: ChineseTraditional
    // is reduced to Chinese, and French, being no form of Chinese, becomes English.
    language = "";
    rt.app().systemLanguage = SystemLanguage::ChineseTraditional;
    EXPECT_EQ(TAVRO::ZNChannelUtils::GetLanguageByChannel(), SystemLanguage::Chinese);
    rt.app().systemLanguage = SystemLanguage::French;
    EXPECT_EQ(TAVRO::ZNChannelUtils::GetLanguageByChannel(), SystemLanguage::English);
}

TEST_F(I18NTest, FontsByBoldFlagInEitherLanguage) {
    auto bold = std::make_shared<Font>();
    auto plain = std::make_shared<Font>();
    Resources::Register("Font/SourceHanSansSC-Bold", bold);
    Resources::Register("Font/simhei", plain);
    EXPECT_EQ(I18N::Font(true), bold);
    // The bold font stays the same object after the switch to Chinese.
    language = "chinese";
    EXPECT_EQ(I18N::Font(true), bold);
    EXPECT_EQ(I18N::Font(false), plain);
}

TEST_F(I18NTest, RandomPromoteGameOnlyFromEntriesOfTheChannel) {
    EXPECT_FALSE(I18N::GetRandomPromoteGame().has_value()); // no settings entries
    // The call above ran without settings. Both resets come before the asset is registered, so
    // that the next pick starts from the new entries and not from the earlier empty result.
    I18N::Reset();
    SettingReader::ResetCache();
    Resources::Register("SettingAsset",
                        std::make_shared<DataAsset>("SettingAsset", nlohmann::ordered_json::parse(
                                                                        R"({"PromoteGames": [{"key": "a_alpha", "value": "link-a"},
                                                                                             {"key": "b_beta", "value": "link-b"}]})")));
    // One pick could hit "link-a" by luck. If "link-b" were equally likely, 20 picks would miss it
    // about once in a million runs.
    for (int i = 0; i < 20; ++i) {
        auto pick = I18N::GetRandomPromoteGame();
        ASSERT_TRUE(pick.has_value());
        EXPECT_EQ(pick->value, "link-a");
    }
}

TEST_F(I18NTest, EveryMatchingPromoteGameCanBePicked) {
    Resources::Register("SettingAsset",
                        std::make_shared<DataAsset>("SettingAsset", nlohmann::ordered_json::parse(
                                                                        R"({"PromoteGames": [{"key": "a_alpha", "value": "link-a"},
                                                                                             {"key": "b_beta", "value": "link-b"},
                                                                                             {"key": "c_alpha", "value": "link-c"}]})")));
    // Over seeded picks both entries of the channel come up, and only they.
    for (int seed : {1, 7, 42}) {
        // A fixed seed makes the picks repeat from run to run, so this check of a random choice
        // cannot fail now and then.
        Random::InitState(seed);
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            auto pick = I18N::GetRandomPromoteGame();
            ASSERT_TRUE(pick.has_value());
            seen.insert(pick->value);
        }
        EXPECT_EQ(seen, (std::set<std::string>{"link-a", "link-c"})) << "seed " << seed;
    }
}

TEST_F(I18NTest, LocalizeUtilNamesTheLanguageOfTheRecord) {
    // The number 40 is read as the language whose name comes out as "chinesesimplified". IsChinese
    // is still false for it, and true below once the channel says "chinese".
    Resources::Register("SettingAsset", std::make_shared<DataAsset>("SettingAsset", nlohmann::ordered_json::parse(R"({"Language": 40})")));
    rt.app().isEditor = true;
    // Starts from an empty name, so that the language has to be worked out from the record.
    LocalizeUtil::currentLanguage.clear();
    EXPECT_EQ(LocalizeUtil::GetLanguage(), "chinesesimplified");
    EXPECT_FALSE(LocalizeUtil::IsChinese());
    rt.app().isEditor = false; // on Android the channel's language is written into the record
    LocalizeUtil::currentLanguage.clear();
    language = "chinese";
    EXPECT_TRUE(LocalizeUtil::IsChinese());
    // Shows the write itself: the record held 40 and now holds the channel's language.
    EXPECT_EQ(SettingReader::Asset()->Language, SystemLanguage::Chinese);
}

} // namespace
