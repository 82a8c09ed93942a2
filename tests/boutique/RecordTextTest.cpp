// The three record classes: their texts written and read back under a decimal-comma locale, the shapes they
// accept, whole-parse assignment and the texts they refuse to write.
#include <gtest/gtest.h>

#include "SavedGameFixture.h"
#include "boutique/model/DecorationData.h"
#include "boutique/model/MannequinData.h"
#include "boutique/model/MovableDecorationData.h"
#include "boutique/model/RecordParseError.h"

namespace boutiquetest {
namespace {

using EItemType = GameDataManager::EItemType;

// Fourteen fields in all. The first eleven are there for any mannequin; the last three, outfit,
// picture path and score, form a tail that an undressed text leaves out.
const char* DRESSED = "1|P001:Mannequin:001|(0,2,0)|(-1.12,4.47,0)|(0.52,-0.43,0)|0.9|-0.9|10|0|(-3.23,4.28,0)|"
                      "(2.8,4.28,0)|P002:Clothes:005|TemporaryPath|153";

// The locale switch is a member, so it is in force before SetUp and throughout the test body, and
// its destructor puts the old locale back when the fixture goes.
class RecordTextTest : public ::testing::Test {
protected:
    // Without a comma locale the checks would pass even for code that follows the locale, so the
    // test is skipped rather than reported as passed. A skip here also keeps the body from
    // running.
    void SetUp() override {
        if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale is installed (scripts/install-deps.sh adds de_DE.UTF-8)";
    }
    DecimalCommaLocale comma;
    test_support::LogCapture log;
};

TEST_F(RecordTextTest, RecordsRoundTripWithAPointUnderADecimalCommaLocale) {
    struct Case {
        const char* kind;
        std::string in;
        std::string out;
    };
    // Vector components are written with six decimals and plain numbers in a short form of at most
    // seven significant digits. So 1E-05 becomes 0.000010 inside a vector but stays 1E-05 on its
    // own, and 12345678 becomes 1.234568E+07.
    const Case cases[] = {
        {"ground", "3|P001:Ground:001", "3|P001:Ground:001"},
        {"movable", "2|P001:MovableDecoration:004|(0,2,0)|(-1.12,4.47,0)|(1E-05,0,0)|0.9|-0.9",
         "2|P001:MovableDecoration:004|(0.000000, 2.000000, 0.000000)|(-1.120000, 4.470000, 0.000000)|"
         "(0.000010, 0.000000, 0.000000)|0.9|-0.9"},
        {"movable", "1|K|(0,0,0)|(0,0,0)|(0,0,0)|1E-05|12345678", "1|K|(0.000000, 0.000000, 0.000000)|"
                                                                  "(0.000000, 0.000000, 0.000000)|(0.000000, 0.000000, 0.000000)|1E-05|1.234568E+07"},
        {"mannequin", DRESSED,
         "1|P001:Mannequin:001|(0.000000, 2.000000, 0.000000)|(-1.120000, 4.470000, 0.000000)|"
         "(0.520000, -0.430000, 0.000000)|0.9|-0.9|10|0|(-3.230000, 4.280000, 0.000000)|(2.800000, 4.280000, 0.000000)|"
         "P002:Clothes:005|TemporaryPath|153"},
        {"mannequin", "1|M|(0,0,0)|(0,0,0)|(0,0,0)|0|0|4|2|(1,1,0)|(2,2,0)",
         "1|M|(0.000000, 0.000000, 0.000000)|(0.000000, 0.000000, 0.000000)|(0.000000, 0.000000, 0.000000)|0|0|4|2|"
         "(1.000000, 1.000000, 0.000000)|(2.000000, 2.000000, 0.000000)"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<DecorationData> r;
        // The record is held through the base class, so the longer texts come out right only if
        // reading and writing reach the derived class by virtual dispatch.
        if (std::string(c.kind) == "ground") r = std::make_shared<DecorationData>();
        else if (std::string(c.kind) == "movable") r = std::make_shared<MovableDecorationData>();
        else r = std::make_shared<MannequinData>();
        // Reading fills the fields and SaveDataTemporarily rebuilds Pref from them. Outside the
        // ground row the expected text differs from the input, so a Pref merely kept from the
        // input would fail.
        r->GetDataFromPref(c.in);
        r->SaveDataTemporarily();
        EXPECT_EQ(r->Pref, c.out) << c.in;
        auto again = std::make_shared<MannequinData>();
        // The second pass starts from the written text, with its spaces and six decimals. It must
        // give the same text again, or a record would change with each load and save.
        if (std::string(c.kind) == "mannequin") {
            again->GetDataFromPref(r->Pref);
            again->SaveDataTemporarily();
            EXPECT_EQ(again->Pref, c.out) << "the written form reads like the first-run form";
        }
    }
}

// One record is taken through three states, dressed, dressed with an empty entry, and undressed,
// and the field count of its text is followed from 14 down to 11.
TEST_F(RecordTextTest, MannequinFieldsOutfitAndItsDroppedTail) {
    MannequinData m;
    m.GetDataFromPref(DRESSED);
    EXPECT_EQ(m.LocalPosition, engine::Vector3(0, 2, 0));
    EXPECT_FLOAT_EQ(m.IndicationTop, 0.9f);
    EXPECT_EQ(m.RemainedSuitCount, 10);
    EXPECT_EQ(m.RightGuestReachPos, engine::Vector3(2.8f, 4.28f, 0));
    ASSERT_EQ(m.DecoConfigKeyDic.Count(), 1u);
    // The text gives no item type beside the key, so the Clothes slot has to be found from the key
    // itself, "P002:Clothes:005".
    EXPECT_EQ(*m.DecoConfigKeyDic.Get(EItemType::Clothes), "P002:Clothes:005");
    EXPECT_EQ(m.Magnificence, 153);

    // An empty item key is dropped when the record is rebuilt; a sale that empties the outfit drops the tail,
    // and the old picture path stays in memory only.
    m.SnapshotPath = "shots/a.png";
    // Clothes is still worn, so the tail stays: 11 fields plus outfit, path and score make 14. The
    // empty Dress entry leaves the dictionary itself, not just the text.
    m.DecoConfigKeyDic.Set(EItemType::Dress, "");
    m.SaveDataTemporarily();
    EXPECT_EQ(RecordText::Split(m.Pref, '|').size(), 14u);
    EXPECT_FALSE(m.DecoConfigKeyDic.Contains(EItemType::Dress));
    m.DecoConfigKeyDic.Clear();
    m.SaveDataTemporarily();
    EXPECT_EQ(RecordText::Split(m.Pref, '|').size(), 11u);
    EXPECT_EQ(m.SnapshotPath, "shots/a.png");

    // Reading an undressed text empties the outfit and keeps the picture path and score.
    MannequinData dressed;
    // The record is dressed first so that the second read has something to remove. The path stays
    // "TemporaryPath" and not "shots/a.png", because the 11-field text of the other record carries
    // no path at all.
    dressed.GetDataFromPref(DRESSED);
    dressed.GetDataFromPref(m.Pref);
    EXPECT_TRUE(dressed.DecoConfigKeyDic.Empty());
    EXPECT_EQ(dressed.SnapshotPath, "TemporaryPath");
    EXPECT_EQ(dressed.Magnificence, 153);

    // The empty entry sits between two filled ones, so the expected text also shows that skipping
    // it leaves no doubled comma behind.
    MannequinData::Outfit outfit;
    outfit.Set(EItemType::Shoes, "P002:Shoes:001");
    outfit.Set(EItemType::Dress, "");
    outfit.Set(EItemType::Hair, "P002:Hair:003");
    EXPECT_EQ(MannequinData::ConvertDicToPref(outfit), "P002:Shoes:001,P002:Hair:003");
}

// A text is read completely before anything is assigned. The field count must be 11 or 14, and a
// failure in the last field must leave the earlier ones as untouched as a failure in the first.
TEST_F(RecordTextTest, ATextThatDoesNotReadLeavesTheRecordAsItWas) {
    const char* bad[] = {
        "1|M|(0,2,0)|(0,0,0)|(0,0,0)|0.9|-0.9|x|0|(0,0,0)|(0,0,0)",        // a bad number late in the text
        "1|M|(0,2,0)|(0,0,0)|(0,0,0)|0.9|-0.9|1|0|(0,0,0)|(0,0)",          // a vector of two
        "1|M|(0,2,0)|(0,0,0)|(0,0,0)|0.9|-0.9|1|0|(0,0,0)|(0,0,0)|K|P",    // 13 fields
        "1|M|(0,2,0)",                                                     // too few
        "1|M|(0,2,0)|(0,0,0)|(0,0,0)|0,9|-0.9|1|0|(0,0,0)|(0,0,0)",        // a decimal comma
        "",
    };
    // The record is filled before each bad read. In the second text the count 1 reads well before
    // the short vector fails; a reader that assigned as it went would leave 1 instead of 10.
    for (const char* text : bad) {
        MannequinData m;
        m.GetDataFromPref(DRESSED);
        MannequinData before = m;
        EXPECT_THROW(m.GetDataFromPref(text), RecordParseError) << text;
        EXPECT_EQ(m.LocalPosition, before.LocalPosition) << text;
        EXPECT_EQ(m.DecoConfigKeyDic, before.DecoConfigKeyDic) << text;
        EXPECT_EQ(m.RemainedSuitCount, before.RemainedSuitCount) << text;
    }
    DecorationData ground;
    // A ground text has two fields, the star level and the key. The extra '|' splits this one into
    // three, and the read refuses it instead of taking "P001" as the key.
    EXPECT_THROW(ground.GetDataFromPref("1|P001|Ground:001"), RecordParseError) << "a stray '|'";
}

// A separator inside a value would shift the fields at the next read, so the save gives up, logs
// which field was at fault and leaves Pref alone.
TEST_F(RecordTextTest, FieldsHoldingSeparatorsKeepThePreviousText) {
    struct Case {
        const char* field;
        const char* value;
    };
    // '|' parts the fields and ',' parts the outfit's keys, so neither may occur within a key; '#'
    // is refused as well, in the key and in the picture path.
    const Case cases[] = {
        {"ConfigKey", "P001:Mann|equin:001"}, {"ConfigKey", "P001#1"}, {"SnapshotPath", "shots/a#b.png"},
        {"DecoConfigKeyDic", "P002:Clothes:005,P002:Hair:001"}, {"DecoConfigKeyDic", "P002:Hair|1"},
    };
    for (const Case& c : cases) {
        MannequinData m;
        m.GetDataFromPref(DRESSED);
        // "previous" is no text a save could produce, so finding it afterwards proves that Pref
        // was not written, not even in part.
        m.Pref = "previous";
        std::string field = c.field;
        if (field == "ConfigKey") m.ConfigKey = c.value;
        else if (field == "SnapshotPath") m.SnapshotPath = c.value;
        else m.DecoConfigKeyDic.Set(EItemType::Hair, c.value);
        // Clearing the log here means that the error found below can only come from this save.
        log.Clear();
        m.SaveDataTemporarily();
        EXPECT_EQ(m.Pref, "previous") << c.value;
        EXPECT_TRUE(log.HasError("MannequinData." + field)) << c.value;
    }
}

// This needs no locale, so it stands outside the fixture and runs even where the others are
// skipped.
TEST(ItemTypesTest, NamesMatchExactly) {
    const std::pair<const char*, GameDataManager::EItemType> cases[] = {
        {"Dress", EItemType::Dress},   {"Makeup", EItemType::Makeup}, {"Overflow", EItemType::None},
        {"dress", EItemType::None},    {"None", EItemType::None},     {"", EItemType::None},
    };
    // Overflow is a real enumerator, yet its name reads as None, just like a wrong case, an empty
    // name or "None" itself.
    for (const auto& [name, type] : cases) EXPECT_EQ(GameDataManager::GetEItemTypeByString(name), type) << name;
    EXPECT_EQ(GameDataManager::GetEDecorationTypeByString("Wall"), GameDataManager::EDecorationType::Wall);
    EXPECT_EQ(GameDataManager::GetEDecorationTypeByString("Overflow"), GameDataManager::EDecorationType::None);
    // Numbers are treated differently from names: the number of Overflow, 12 for items and 5 for
    // decorations, is accepted. A number beyond or below the range, such as 13 or -1, gives None.
    EXPECT_EQ(GameDataManager::CastNumberToEItemType(12), EItemType::Overflow);
    EXPECT_EQ(GameDataManager::CastNumberToEItemType(13), EItemType::None);
    EXPECT_EQ(GameDataManager::CastNumberToEDecorationType(-1), GameDataManager::EDecorationType::None);
    EXPECT_EQ(GameDataManager::CastNumberToEDecorationType(5), GameDataManager::EDecorationType::Overflow);
}

} // namespace
} // namespace boutiquetest
