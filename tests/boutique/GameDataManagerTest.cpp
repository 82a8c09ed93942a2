// The game model on a real preferences file: a fresh install, coins and flags, decorate mode, damaged saved
// texts and a kill after each kind of write.
#include <gtest/gtest.h>

#include "SavedGameFixture.h"
#include "boutique/model/DecorationData.h"
#include "boutique/model/MannequinData.h"
#include "boutique/model/MovableDecorationData.h"

namespace boutiquetest {
namespace {

using Kind = GameDataManager::EDecorationType;
using engine::PlayerPrefs;

// Exercises the game model against a real preferences file, mostly by preparing saved texts,
// changing the model, reopening the store and reading back what survived. The first Instance()
// call loads the model, so a test that needs particular saved texts sets them before it. Tests of
// coins and flags construct a model directly, which stays unloaded but still reads and writes the
// same preferences. Records are edited in memory, turned into text one by one and written together
// by SaveDecorationData.
const char* MOVABLE_A = "1|P001:MovableDecoration:001|(1,1,0)|(0,0,0)|(1,0,0)|0.5|-0.5";
// Bars separate a record's fields, here StarLevel, ConfigKey, LocalPosition and four more, and "#"
// separates records within one kind's text.
const char* MOVABLE_B = "2|P001:MovableDecoration:002|(3,1,0)|(0,0,0)|(1,0,0)|0.5|-0.5";

// The position is the only thing that varies, so two calls with the same x give separate records
// with identical text, which the twin checks below rely on.
std::shared_ptr<MovableDecorationData> NewMovable(float x) {
    auto r = std::make_shared<MovableDecorationData>();
    r->StarLevel = 1;
    r->ConfigKey = "P001:MovableDecoration:009";
    r->LocalPosition = engine::Vector3(x, 0, 0);
    r->SaveDataTemporarily();
    r->OldPref = r->Pref; // as a new object sets it
    return r;
}

TEST_F(SavedGameTest, AFreshInstallWritesTheFirstRunTextsAndLoadsThem) {
    GameDataManager* m = GameDataManager::Instance();
    ASSERT_TRUE(m->IsLoaded());
    // No save is requested by the test, so the texts found after this come from the load's own
    // write.
    Reopen(); // the first-run texts are durable at once
    EXPECT_EQ(Text(KindKey("Mannequin")), GameDataManager::FirstRunText(Kind::Mannequin));
    EXPECT_EQ(Text(KindKey("MovableDecoration")), "");
    EXPECT_EQ(Text(KindKey("Ground")), "1|P001:Ground:001");
    EXPECT_EQ(Text(KindKey("Wall")), "1|P001:Wall:001");

    ASSERT_EQ(m->MannequinDataList.size(), 2u);
    for (const auto& mannequin : m->MannequinDataList) {
        EXPECT_EQ(mannequin->RemainedSuitCount, 10);
        EXPECT_EQ(mannequin->Magnificence, 153);
        ASSERT_EQ(mannequin->DecoConfigKeyDic.Count(), 1u);
        EXPECT_EQ(mannequin->DecoConfigKeyDic.At(0).value, "P002:Clothes:005");
    }
    EXPECT_EQ(m->MannequinDataList[1]->LocalPosition, engine::Vector3(-1.8f, 0.3f, 0));
    EXPECT_EQ(Table(*m, Kind::Mannequin).Count(), 2u);
    EXPECT_TRUE(Table(*m, Kind::MovableDecoration).Empty());
    ASSERT_EQ(Table(*m, Kind::Ground).Count(), 1u);
    EXPECT_EQ(Table(*m, Kind::Ground).At(0).value->ConfigKey, "P001:Ground:001");
    // The key is the record's complete text, not its ConfigKey.
    EXPECT_EQ(Table(*m, Kind::Wall).At(0).key, "1|P001:Wall:001");
    EXPECT_EQ(m->Coin(), 0);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SavedGameTest, AStoredEmptyTextStaysEmpty) {
    // Set before Instance() because that call loads. The load has to accept the empty text and
    // leave it as it is.
    PlayerPrefs::SetString(KindKey("MovableDecoration"), "");
    GameDataManager* m = GameDataManager::Instance();
    EXPECT_TRUE(Table(*m, Kind::MovableDecoration).Empty());
    EXPECT_EQ(Text(KindKey("MovableDecoration")), "");
}

TEST_F(SavedGameTest, ADamagedStoreFileStartsAsAFreshInstall) {
    // The file is replaced while the store is closed and then opened again, so the store has to
    // cope with contents it cannot read.
    store->Close();
    test_support::WriteFile(PrefsPath(), "this is not a preferences file");
    OpenStore();
    GameDataManager* m = GameDataManager::Instance();
    EXPECT_EQ(m->MannequinDataList.size(), 2u);
    // Shows that the first-run texts replaced the damaged file on disk and are not just in memory.
    Reopen();
    EXPECT_EQ(Text(KindKey("Ground")), "1|P001:Ground:001");
}

TEST_F(SavedGameTest, CoinEventsCarryTheUnclampedDifference) {
    PlayerPrefs::SetInt(G + ":Coin", 3);
    GameDataManager m;
    std::vector<std::string> events;
    // Both handlers also note the stored value at the moment they are called, which fixes the
    // order: the first event comes before the write and the second after it.
    m.OnPreCoinValueChange.Add([&](int d) { events.push_back("pre " + std::to_string(d) + " " + std::to_string(PlayerPrefs::GetInt(G + ":Coin"))); });
    m.OnAfterCoinValueChange.Add([&](int d) { events.push_back("after " + std::to_string(d) + " " + std::to_string(PlayerPrefs::GetInt(G + ":Coin"))); });
    EXPECT_EQ(m.Coin(), 3);
    m.SetCoin(-5);
    // From 3 to -5 is a difference of -8, and that is what the events carry, although the stored
    // amount stops at 0 and so falls only by 3.
    EXPECT_EQ(events, (std::vector<std::string>{"pre -8 3", "after -8 0"}));
    EXPECT_EQ(m.Coin(), 0);
    m.SetCoin(m.Coin() + 4);
    // SetCoin saves by itself, so 0 + 4 is found after the reopen.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt(G + ":Coin"), 4);
}

TEST_F(SavedGameTest, FlagsReadOneAsTrueAndTheGiftMarksTheGuestServed) {
    GameDataManager m;
    PlayerPrefs::SetInt(G + ":IsEnterDressScene", 2);
    EXPECT_FALSE(m.IsEnterDressScene()) << "only 1 reads true";
    EXPECT_FALSE(m.IsOperatedStoryGuest());
    // Clearing the gift flag also sets IsOperatedStoryGuest, which was false a line earlier.
    m.SetWillGetGift(false);
    EXPECT_TRUE(m.IsOperatedStoryGuest());
    m.SetSelectedStoryGuestKey("guest:7");
    m.SetIsEnterDressScene(true);
    Reopen();
    // The default of -1 tells a stored 0 from a key that was not written at all.
    EXPECT_EQ(PlayerPrefs::GetInt(G + ":WillGetGift", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(G + ":IsOperatedStoryGuest"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(G + ":IsEnterDressScene"), 1);
    EXPECT_EQ(m.SelectedStoryGuestKey(), "guest:7");
}

TEST_F(SavedGameTest, CoinsPerSaleFollowTheMagnificenceRegions) {
    GameDataManager m;
    // The values sit on both sides of each boundary: 399 earns 1 coin and 400 earns 2, 799 earns 2
    // and 800 earns 3. A negative magnificence still earns 1.
    const std::pair<int, int> cases[] = {{399, 1}, {400, 2}, {799, 2}, {800, 3}, {-5, 1}};
    for (auto [magnificence, coins] : cases) {
        MannequinData d;
        d.Magnificence = magnificence;
        EXPECT_EQ(m.CalculateGetCoin(d), coins) << magnificence;
    }
}

TEST_F(SavedGameTest, TheChosenRecordDefaultsToAFreshMannequin) {
    GameDataManager m;
    auto chosen = m.CurSelectedMannequinData();
    EXPECT_EQ(chosen->ConfigKey, "P001:Mannequin:001");
    EXPECT_EQ(chosen->RemainedSuitCount, 0);
    // The default is made once and kept, so a caller that edits it changes the record later
    // callers receive.
    EXPECT_EQ(m.CurSelectedMannequinData(), chosen);
}

TEST_F(SavedGameTest, ASecondLoadIsIgnoredWithAWarning) {
    GameDataManager* m = GameDataManager::Instance();
    auto first = m->MannequinDataList.front();
    m->InitGameData();
    EXPECT_EQ(m->MannequinDataList.size(), 2u);
    // Compares pointers: the very same record has to remain, since an equal copy would cut off
    // code that already holds the first one.
    EXPECT_EQ(m->MannequinDataList.front(), first);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "InitGameData is ignored"));

    // Constructing a model does not load it. Only the first part's instance holds records.
    GameDataManager unloaded;
    EXPECT_FALSE(unloaded.IsLoaded());
    EXPECT_TRUE(unloaded.DecorationDataDic.Empty());
}

TEST_F(SavedGameTest, DecorateModeAddsRemovesMovesAndSaves) {
    PlayerPrefs::SetString(KindKey("MovableDecoration"), std::string(MOVABLE_A) + "#" + MOVABLE_B);
    GameDataManager* m = GameDataManager::Instance();
    // A reference kept through the whole test, so the save has to update this table in place.
    auto& table = Table(*m, Kind::MovableDecoration);
    ASSERT_EQ(table.Count(), 2u);

    // Outside decorate mode nothing registers.
    auto stray = NewMovable(9);
    FakeDecoration strayObject(stray);
    m->AddMovableDecoration(&strayObject);
    EXPECT_EQ(table.Count(), 2u);

    m->IsDecorating = true;
    // Added and removed before a save: both lists end empty.
    auto brief = NewMovable(5);
    FakeDecoration briefObject(brief);
    m->AddMovableDecoration(&briefObject);
    // The record was not saved yet, so taking it back cancels the addition and must not be noted
    // as a removal.
    m->RemoveMovableDecoration(&briefObject);
    EXPECT_TRUE(m->TemporaryAddMovableDecorationDataList.empty());
    EXPECT_TRUE(m->TemporaryRemoveMovableDecorationDataList.empty());
    EXPECT_EQ(table.Count(), 2u);

    // A loaded record removed goes to the removed list.
    auto loadedB = std::static_pointer_cast<MovableDecorationData>(table.At(1).value);
    FakeDecoration bObject(loadedB);
    m->RemoveMovableDecoration(&bObject);
    EXPECT_EQ(m->TemporaryRemoveMovableDecorationDataList, std::vector<std::shared_ptr<MovableDecorationData>>{loadedB});

    // A moved record is found under its old text until the save, under the new one after, in its place.
    auto loadedA = std::static_pointer_cast<MovableDecorationData>(table.At(0).value);
    loadedA->LocalPosition = engine::Vector3(2, 1, 0);
    loadedA->SaveDataTemporarily();
    // SaveDataTemporarily has changed the record's text but not its key. Only the save below
    // brings the two together.
    EXPECT_EQ(table.Find(MOVABLE_A), 0u);

    // Two new records with one text are both kept and both written.
    auto twin1 = NewMovable(7);
    auto twin2 = NewMovable(7);
    FakeDecoration twin1Object(twin1), twin2Object(twin2);
    m->AddMovableDecoration(&twin1Object);
    m->AddMovableDecoration(&twin2Object);
    // B is gone, which leaves A and the two twins.
    EXPECT_EQ(table.Count(), 3u);

    m->SaveDecorationData();
    EXPECT_TRUE(m->TemporaryAddMovableDecorationDataList.empty());
    EXPECT_TRUE(m->TemporaryRemoveMovableDecorationDataList.empty());
    EXPECT_EQ(table.Find(MOVABLE_A), GameDataManager::RecordTable::NPOS);
    EXPECT_EQ(table.Find(loadedA->Pref), 0u) << "re-keyed in its place";
    EXPECT_EQ(loadedA->OldPref, loadedA->Pref);
    Reopen();
    // The stored text follows the table's order: A with its new position first, then the twins as
    // they were added. B no longer appears.
    EXPECT_EQ(Text(KindKey("MovableDecoration")), loadedA->Pref + "#" + twin1->Pref + "#" + twin2->Pref);

    // Removing one twin removes that record, not the first with its text.
    m->IsDecorating = true;
    m->RemoveMovableDecoration(&twin2Object);
    ASSERT_EQ(table.Count(), 2u);
    // With equal texts a search by key would have found the first twin, so the remaining pointer
    // shows which one was removed.
    EXPECT_EQ(table.At(1).value, twin1);
}

TEST_F(SavedGameTest, MannequinsJoinAndLeaveTheMannequinList) {
    GameDataManager* m = GameDataManager::Instance();
    m->IsDecorating = true;
    auto added = std::make_shared<MannequinData>();
    added->ConfigKey = "P001:Mannequin:002";
    added->SaveDataTemporarily();
    // A new record has no earlier text, so both are made equal, as for the movable records above.
    added->OldPref = added->Pref;
    FakeDecoration object(added);
    m->AddMovableDecoration(&object);
    // The mannequin list grows at once, before anything is saved.
    EXPECT_EQ(m->MannequinDataList.size(), 3u);
    m->SaveDecorationData();
    Reopen();
    EXPECT_EQ(RecordText::Split(Text(KindKey("Mannequin")), '#').size(), 3u);

    m->IsDecorating = true;
    FakeDecoration first(m->MannequinDataList.front());
    m->RemoveMovableDecoration(&first);
    EXPECT_EQ(m->MannequinDataList.size(), 2u);
    // The removed mannequin came from the loaded data, so it is remembered as a removal, and it
    // leaves both the list and the table.
    EXPECT_EQ(m->TemporaryRemoveMovableDecorationDataList.size(), 1u);
    EXPECT_EQ(Table(*m, Kind::Mannequin).Count(), 2u);
}

TEST_F(SavedGameTest, GroundAndWallWriteOnlyWhenChangedAndAnEmptyTableWritesNothing) {
    // The first-run text for walls is not empty, so this shows that a stored empty text is
    // respected and not replaced by the default.
    PlayerPrefs::SetString(KindKey("Wall"), "");
    GameDataManager* m = GameDataManager::Instance();
    EXPECT_TRUE(Table(*m, Kind::Wall).Empty());
    auto ground = Table(*m, Kind::Ground).At(0).value;
    ground->StarLevel = 2;
    ground->SaveDataTemporarily();
    // Ground has changed and is written. The empty wall table leaves its stored text alone and
    // logs no error.
    m->SaveDecorationData();
    Reopen();
    EXPECT_EQ(Text(KindKey("Ground")), "2|P001:Ground:001");
    EXPECT_EQ(Text(KindKey("Wall")), "");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SavedGameTest, AWrongRecordInAMovableTableEndsItsRekeyingButTheKindIsWritten) {
    GameDataManager* m = GameDataManager::Instance();
    auto& table = Table(*m, Kind::Mannequin);
    // A plain base record, which cannot be cast to the movable type this table is expected to
    // hold.
    auto wrong = std::make_shared<DecorationData>();
    wrong->Pref = "9|P001:Ground:009";
    // The odd key makes re-keying visible: had the record been re-keyed, it would now be filed
    // under its text.
    table.Append("x", wrong);
    m->SaveDecorationData();
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "9|P001:Ground:009 DecorationData 转化为 MovableDecorationData 失败"));
    EXPECT_EQ(table.At(2).key, "x");
    // The two first-run mannequins and the wrong record are all written, so the failed cast does
    // not cost any saved data.
    EXPECT_EQ(RecordText::Split(Text(KindKey("Mannequin")), '#').size(), 3u);
}

struct DamageCase {
    // Becomes the last part of the test's name, so it has to be unique and limited to characters
    // that GoogleTest accepts there.
    const char* name;
    const char* kind;
    std::string text;
    std::size_t survivors; // records loaded from the saved text; 0: the first-run records instead
};

// Joins the saved-game fixture with one damaged text, so every case starts with its own set-up.
class DamagedTextTest : public SavedGameTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedTextTest, TheGameLoadsTheRestSurvivesAndTheTextIsKept) {
    const DamageCase& c = GetParam();
    PlayerPrefs::SetString(KindKey(c.kind), c.text);
    // A star level of 4 differs from the first-run 1, so finding it again shows that damage in one
    // kind does not reset another.
    PlayerPrefs::SetString(KindKey("Wall"), "4|P001:Wall:004");
    PlayerPrefs::Save();
    GameDataManager* m = GameDataManager::Instance();
    const Kind kind = GameDataManager::GetEDecorationTypeByString(c.kind);
    EXPECT_TRUE(log.HasError(KindKey(c.kind))) << "the error names the key";
    // With survivors the readable records are kept and counted. Without any, the kind falls back
    // to its first-run text, recognised by its first record.
    if (c.survivors) EXPECT_EQ(Table(*m, kind).Count(), c.survivors);
    else EXPECT_EQ(Table(*m, kind).At(0).key, RecordText::Split(GameDataManager::FirstRunText(kind), '#')[0]);
    EXPECT_EQ(Table(*m, Kind::Wall).At(0).value->StarLevel, 4) << "other kinds load as saved";
    Reopen();
    // The text as it was before loading stays under a second key, so what could not be read is not
    // lost.
    EXPECT_EQ(Text(KindKey(c.kind) + "-Damaged"), c.text);
}

// In the first case the coordinate x is no number, so only record A is left, and in the second a
// record of three fields is dropped and B stays. The extra bar gives Ground three fields where it
// has two, and neither mannequin record can be read, so these two cases expect 0 survivors.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedTextTest,
    ::testing::Values(DamageCase{"BadNumber", "MovableDecoration", std::string(MOVABLE_A) + "#1|K|(x,0,0)|(0,0,0)|(0,0,0)|0|0", 1},
                      DamageCase{"TooFewFields", "MovableDecoration", std::string("1|K|(0,0,0)#") + MOVABLE_B, 1},
                      DamageCase{"StrayBar", "Ground", "1|P001|Ground:001", 0},
                      DamageCase{"NothingReads", "Mannequin", "garbage#1|2", 0}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(SavedGameTest, ASeparatorInASnapshotPathKeepsTheOldText) {
    GameDataManager* m = GameDataManager::Instance();
    auto mannequin = m->MannequinDataList.front();
    const std::string before = mannequin->Pref;
    // "#" separates records, so writing this path would split the mannequin into two broken
    // records on the next load.
    mannequin->SnapshotPath = "shots/1#2.png";
    mannequin->Magnificence = 900;
    mannequin->SaveDataTemporarily();
    // The whole text is kept back, so the new magnificence is not in it either.
    EXPECT_EQ(mannequin->Pref, before);
    EXPECT_TRUE(log.HasError("SnapshotPath"));
}

// Each kind of write, then the store closed without a save, as a killed app: the file holds the last save.
TEST_F(SavedGameTest, AKillAfterEachKindOfWriteReopensTheLastSave) {
    // One kind of write and what has to be found after it. The check reads the preferences
    // directly, since the model in memory would show the value whether or not it was saved.
    struct Step {
        const char* name;
        std::function<void(GameDataManager&)> write;
        std::function<void()> check;
    };
    GameDataManager* m = GameDataManager::Instance();
    // The steps share one model and one store, so later ones run on what earlier ones saved.
    const Step steps[] = {
        {"coin", [](GameDataManager& g) { g.SetCoin(g.Coin() + 5); }, [] { EXPECT_EQ(PlayerPrefs::GetInt(G + ":Coin"), 5); }},
        {"flag", [](GameDataManager& g) { g.SetIsEnterDressScene(true); },
         [] { EXPECT_EQ(PlayerPrefs::GetInt(G + ":IsEnterDressScene"), 1); }},
        {"guest", [](GameDataManager& g) { g.SetSelectedStoryGuestKey("g1"); },
         [] { EXPECT_EQ(PlayerPrefs::GetString(G + ":SelectedStoryGuestKey"), "g1"); }},
        {"decorations",
         [](GameDataManager& g) {
             // The order counts: first the field, then the record's text, then the save that puts
             // the texts into the preferences.
             g.MannequinDataList.front()->RemainedSuitCount = 3;
             g.MannequinDataList.front()->SaveDataTemporarily();
             g.TableOf(Kind::Ground)->At(0).value->StarLevel = 5;
             g.TableOf(Kind::Ground)->At(0).value->SaveDataTemporarily();
             g.SaveDecorationData();
         },
         [] {
             EXPECT_EQ(PlayerPrefs::GetString(KindKey("Ground")), "5|P001:Ground:001");
             // The new suit count of 3 has to appear between bars. The first-run value was 10.
             EXPECT_NE(PlayerPrefs::GetString(KindKey("Mannequin")).find("|3|0|"), std::string::npos);
         }},
    };
    for (const Step& s : steps) {
        s.write(*m);
        // Set after the step's write and lost on reopening, it proves that the reopen saves
        // nothing by itself. What the check finds was therefore saved by the write.
        PlayerPrefs::SetString("unsaved", s.name); // a change nobody saved
        Reopen();
        SCOPED_TRACE(s.name);
        s.check();
        EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    }
}

} // namespace
} // namespace boutiquetest
