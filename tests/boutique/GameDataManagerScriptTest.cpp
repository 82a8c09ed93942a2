// The game model from a script, in a real interpreter with the engine's and the boutique's classes.
#include <gtest/gtest.h>

#include "SavedGameFixture.h"
#include "boutique/BoutiqueBindings.h"
#include "boutique/model/DecorationData.h"
#include "tests/support/EngineScript.h"

namespace boutiquetest {
namespace {

// Runs Lua scripts against the boutique's game model and then looks at the result from C++. The
// set-up registers the boutique's classes into the interpreter on top of the saved-game fixture,
// so script and test work on the same model and the same preferences. Asserts inside a script make
// its run fail, and the checks after a reopen show what reached the disk.
class GameDataManagerScriptTest : public SavedGameTest {
protected:
    // The fixture's own set-up comes first, and the boutique's classes join the interpreter only
    // after its own registration has been confirmed.
    void SetUp() override {
        SavedGameTest::SetUp();
        AddBoutiqueClasses(classes);
        ASSERT_TRUE(script.Registered());
        ASSERT_TRUE(classes.RegisterInto(script.state));
    }
    // Declared before the interpreter and so destroyed after it.
    engine::lua::ClassList classes;
    test_support::EngineScript script;
};

TEST_F(GameDataManagerScriptTest, ScriptsSetCoinsHandleEventsAndEditRecordsInPlace) {
    // Coins start at 0, so the event carries 7. A table's key is the record's saved text: raising
    // StarLevel changes Pref from "1|..." to "2|..." while OldPref keeps the text it is still
    // filed under.
    ASSERT_TRUE(script.Run(R"(
        local m = GameDataManager.Instance
        seen = {}
        m.OnAfterCoinValueChange:Add(function(d) seen[#seen + 1] = d end)
        m.Coin = m.Coin + 7
        assert(m.Coin == 7 and seen[1] == 7)

        local ground = m.DecorationDataDic[m:CastEDecorationTypeToNumber(3)]
        local record = ground["1|P001:Ground:001"]
        record.StarLevel = 2
        record:SaveDataTemporarily()
        assert(record.Pref == "2|P001:Ground:001" and record.OldPref == "1|P001:Ground:001")

        local mannequins = m.DecorationDataDic[1]
        assert(mannequins.Count == 2)
        for text, mannequin in pairs(mannequins) do
            assert(mannequin.RemainedSuitCount == 10, "a mannequin record shows its own fields")
            assert(mannequin.DecoConfigKeyDic[GameDataManager.GetEItemTypeByString("Clothes")] == "P002:Clothes:005")
        end
        assert(m.MannequinDataList[0].LocalPosition.y == 2)
        assert(GameDataManager.GetEItemTypeByString("dress") == 0)
        assert(m:CalculateGetCoin(m.MannequinDataList[1]) == 1)
        m:SaveDecorationData()
    )"));
    Reopen();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(G + ":Coin"), 7);
    EXPECT_EQ(engine::PlayerPrefs::GetString(KindKey("Ground")), "2|P001:Ground:001");
    // The save also renamed the table's key, not just the stored text.
    EXPECT_EQ(GameDataManager::Instance()->TableOf(GameDataManager::EDecorationType::Ground)->At(0).key,
              "2|P001:Ground:001");
}

TEST_F(GameDataManagerScriptTest, AParseErrorIsALuaErrorAndTheRecordIsUnchanged) {
    // The text has too few fields, so the parse fails. StarLevel has to stay 4 and not become the
    // text's 1, which means nothing may be assigned before the whole text is read.
    ASSERT_TRUE(script.Run(R"(
        local d = MannequinData()
        assert(d.SnapshotPath == "TemporaryPath" and d.DecoConfigKeyDic.Count == 0)
        d.StarLevel = 4
        local ok, err = pcall(function() d:GetDataFromPref("1|P001:Mannequin:001|(0,2") end)
        assert(not ok and string.find(tostring(err), "fields"), tostring(err))
        assert(d.StarLevel == 4)
        local fresh = GameDataManager()
        assert(fresh.DecorationDataDic.Count == 0, "a constructed model starts unloaded")
    )"));
}

} // namespace
} // namespace boutiquetest
