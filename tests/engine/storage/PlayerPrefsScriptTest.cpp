// The preferences as scripts see them: written from Lua, saved, and read back from the file.
#include <gtest/gtest.h>

#include <memory>

#include "StorageTestSupport.h"
#include "engine/runtime/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/storage/StorageClasses.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferencesStore;

// Runs Lua code against a PlayerPrefs that is backed by a real file, so a test can check both what
// the script sees and what a second store reads from disk.
class PlayerPrefsScriptTest : public ::testing::Test, public scripttest::ScriptClassTest {
protected:
    PlayerPrefsScriptTest() : ScriptClassTest(&engine::AddStorageClasses) {}
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        path = temp / "persistent" / "prefs.db";
        auto store = std::make_shared<PreferencesStore>();
        ASSERT_TRUE(store->Open(path));
        PlayerPrefs::SetStore(store);
    }
    // PlayerPrefs keeps the store beyond the fixture; letting go of it here keeps one test's
    // values from the next and comes before the temp folder is destroyed.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    storage_test::TempFolder temp;
    std::filesystem::path path;
};

TEST_F(PlayerPrefsScriptTest, ValuesWrittenFromScriptsAreSavedAndReadBack) {
    // The raw literal leaves \0 for Lua to turn into a zero byte. The fractions 0.5 and 0.25 are
    // exact in binary, so comparing with == is sound.
    Exec(R"(
        assert(PlayerPrefs.GetInt("coins") == 0 and PlayerPrefs.GetInt("coins", 7) == 7)
        assert(PlayerPrefs.GetFloat("volume", 0.5) == 0.5 and PlayerPrefs.GetString("name", "none") == "none")
        assert(PlayerPrefs.GetString("name") == "" and not PlayerPrefs.HasKey("coins"))
        PlayerPrefs.SetInt("coins", 120)
        PlayerPrefs.SetFloat("volume", 0.25)
        PlayerPrefs.SetString("name", "Ann\0B")
        PlayerPrefs.SetString("gone", "x")
        PlayerPrefs.DeleteKey("gone")
        assert(PlayerPrefs.HasKey("coins") and not PlayerPrefs.HasKey("gone"))
        assert(PlayerPrefs.GetInt("coins", 7) == 120 and PlayerPrefs.GetFloat("volume") == 0.25)
        local ok, why = PlayerPrefs.Save()
        assert(ok and why == "", why)
    )");
    PreferencesStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("coins", 0), 120);
    EXPECT_FLOAT_EQ(reopened.GetFloat("volume", 0), 0.25f);
    EXPECT_EQ(reopened.GetString("name", ""), std::string("Ann\0B", 5));
    EXPECT_FALSE(reopened.HasKey("gone"));

    Exec("PlayerPrefs.DeleteAll() assert(not PlayerPrefs.HasKey('coins'))");
    // 1 << 40 is a valid Lua integer but exceeds an int's 2147483647; it must raise an error
    // rather than be cut to its low 32 bits, which are 0.
    EXPECT_NE(ExecFails("PlayerPrefs.SetInt('big', 1 << 40)").find("out of range"), std::string::npos);
    EXPECT_NE(ExecFails("PlayerPrefs.SetInt({}, 1)").find("string expected"), std::string::npos);
}

TEST_F(PlayerPrefsScriptTest, EveryClassTableIsWalkableWithPairs) { ExpectEveryClassWalkable(); }

} // namespace
