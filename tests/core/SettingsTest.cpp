/*
 * Checks how the settings record is found and kept, how lines of two-language text are parsed,
 * when a cached file expires and how the configured servers turn into endpoint addresses. The
 * record tests share a fixture that registers JSON under resource names and then asks the reader,
 * which keeps the first record it finds until its cache is reset. The parser runs over a table of
 * cases, one key per case. The last two tests need no fixture and work on the file system and on
 * static fields directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/config/G.h"
#include "core/config/SettingReader.h"
#include "core/config/WordPair.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // The reader's cache is static and outlives a test, so a record found earlier would
        // otherwise answer here.
        SettingReader::ResetCache();
    }
    void TearDown() override {
        // gtest calls TearDown before it destroys the fixture's members, so the cache is dropped
        // while rt still exists.
        SettingReader::ResetCache();
    }
    // Call it before the first SettingReader::Asset() of a test, because a record already found
    // stays in the cache.
    static void Put(const std::string& name, const char* json) {
        Resources::Register(name, std::make_shared<DataAsset>(name, nlohmann::ordered_json::parse(json)));
    }
    Runtime rt; // the registered resources go with it
    test_support::LogCapture log;
};

TEST_F(SettingsTest, SubGameRecordWinsAndTheFirstFoundIsKept) {
    Put("SettingAsset", R"({"GameName": "Main"})");
    Put("SubGameSettingAsset", R"({"GameName": "Sub", "IsUsingServer": true})");
    SettingAsset* a = SettingReader::Asset();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GameName, "Sub");
    EXPECT_TRUE(a->IsUsingServer);
    a->IsNeedHotFix = false; // run-time changes are shared by every reader
    // Removing the source after the first read changes nothing: the same pointer comes back, with
    // the flag set above still in place.
    Resources::Unregister("SubGameSettingAsset");
    EXPECT_EQ(SettingReader::Asset(), a);
    EXPECT_FALSE(SettingReader::Asset()->IsNeedHotFix);
}

TEST_F(SettingsTest, MainRecordAloneIsUsed) {
    // Language is stored as a number, and 6 must read as SystemLanguage::Chinese.
    Put("SettingAsset", R"({"GameName": "Main", "Language": 6, "PromoteGames": [{"key": "a_google", "value": "x"}]})");
    SettingAsset* a = SettingReader::Asset();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GameName, "Main");
    EXPECT_EQ(a->Language, SystemLanguage::Chinese);
    ASSERT_TRUE(a->PromoteGames.has_value());
    EXPECT_EQ((*a->PromoteGames)[0].value, "x");
}

// A miss is not cached. Two reads search twice and log two errors, and the message names the main
// record, not the sub-game one.
TEST_F(SettingsTest, MissingRecordLogsOnEveryAccess) {
    EXPECT_EQ(SettingReader::Asset(), nullptr);
    EXPECT_EQ(SettingReader::Asset(), nullptr);
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[0], "Resources 资源目录中无法找到 配置文件 -> SettingAsset");
}

TEST_F(SettingsTest, FreshRecordDefaultsAndTexts) {
    SettingAsset s;
    EXPECT_TRUE(s.IsNeedHotFix);
    EXPECT_TRUE(s.IsStaging);
    EXPECT_EQ(s.Language, SystemLanguage::English);
    EXPECT_EQ(s.GameName, "GameTemplate");
    EXPECT_TRUE(s.nativeInstallGame.empty());
    EXPECT_FALSE(s.PromoteGames || s.CommandPostions || s.AdIds);
    s.code1 = "1";
    s.code2 = "2";
    s.code3 = "3";
    s.code4 = "4";
    s.code5 = "5";
    s.code6 = "6";
    // Each code holds its own number, so the text shows the order: 6, 3 and 2 on the first line,
    // then 1, 4 and 5 on the second.
    EXPECT_EQ(s.GetCopyRightString(), "6 3 2\n1 4 5");
    EXPECT_EQ(s.GetBaseUrl(), "///");
}

struct WordsCase {
    const char* name;
    const char* text;
    const char* key;
    const char* en; // nullptr: the key is absent
    const char* zh;
};

class WordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(WordsTest, Parses) {
    Log::SetConsoleEcho(false);
    auto words = ParseWords(GetParam().text);
    auto it = words.find(GetParam().key);
    // The test must end here for an absent key, since reading through the end iterator below would
    // be undefined.
    if (!GetParam().en) {
        EXPECT_EQ(it, words.end());
        return;
    }
    ASSERT_NE(it, words.end());
    EXPECT_EQ(it->second.en, GetParam().en);
    EXPECT_EQ(it->second.zh, GetParam().zh);
}

// A key runs up to the "=" and nothing is trimmed, so "A = x|||y" gives the key "A " and the
// English text " x". In EscapedLineBreak the input holds a backslash and an "n" as two characters,
// which the parser turns into one line break.
INSTANTIATE_TEST_SUITE_P(
    Lines, WordsTest,
    ::testing::Values(WordsCase{"Plain", "A=Hello|||Hallo", "A", "Hello", "Hallo"},
                      WordsCase{"KeyKeepsItsSpace", "A = x|||y", "A ", " x", "y"},
                      WordsCase{"CommentWithSeparators", "#A=x|||y\nB=1|||2", "#A", nullptr, nullptr},
                      WordsCase{"CrLfAndEmptyLines", "\r\nC=c|||ç\r\n\r\nnoequals\r\n", "C", "c", "ç"},
                      WordsCase{"EscapedLineBreak", "D=one\\ntwo|||un\\ndeux", "D", "one\ntwo", "un\ndeux"},
                      WordsCase{"ExtraPiecesIgnored", "B=x|||y|||z", "B", "x", "y"},
                      WordsCase{"NoSeparatorSkipped", "E=only english\nF=f|||g", "E", nullptr, nullptr},
                      WordsCase{"LaterDuplicateWins", "G=1|||2\nG=3|||4", "G", "3", "4"}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return info.param.name; });

TEST(GTest, CacheValidityAndDateText) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("g-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path f = dir / "cached.png";
    std::ofstream(f) << "x";
    EXPECT_TRUE(G::IsCacheValid(f.string()));
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(24) + std::chrono::minutes(1));
    EXPECT_TRUE(G::IsCacheValid(f.string()));
    // The file is already slightly older than 24 hours when the check runs, yet it must pass,
    // while two seconds more must fail. The age comparison therefore needs a little slack, but
    // less than two seconds.
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(24)); // exactly the lifetime
    EXPECT_TRUE(G::IsCacheValid(f.string()));
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(24) - std::chrono::seconds(2));
    EXPECT_FALSE(G::IsCacheValid(f.string()));
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(25));
    EXPECT_FALSE(G::IsCacheValid(f.string()));
    EXPECT_FALSE(G::IsCacheValid((dir / "missing").string()));
    fs::remove_all(dir);

    std::string d = G::GetDateString();
    EXPECT_EQ(std::count(d.begin(), d.end(), '-'), 2);
    EXPECT_NE(d.find("-0"), 0u);
    // Looks at the character after each hyphen: a month of 3 is written "3" and not "03".
    for (std::size_t pos = d.find('-'); pos != std::string::npos; pos = d.find('-', pos + 1)) EXPECT_NE(d[pos + 1], '0');
}

TEST(GTest, ConfiguredServersRebuildTheEndpoints) {
    // The three ports differ so that each address shows which argument it was built from: the
    // first serves the ad entries, the second the manage info and the third the reports.
    G::ConfigureServers("http://127.0.0.1:1", "http://127.0.0.1:2", "http://127.0.0.1:3");
    EXPECT_EQ(G::AD_ICON_ENTRY_URL, "http://127.0.0.1:1/promote_app/more/icon_info/v1");
    EXPECT_EQ(G::AD_URL_INTERSITIAL, "http://127.0.0.1:1/promote_app/cross/ad_info/v1");
    EXPECT_EQ(G::REPORT_URL_AD, "http://127.0.0.1:3/v2/promo");
    EXPECT_EQ(G::AD_URL_MANAGE_INFO, "http://127.0.0.1:2/moregame_manage/app/an/ad_manage_info/v0827");
}

} // namespace
