// The boutique's dress-up played as a user plays it (sample/sessions/boutique-dress-up.json, seed 2): in
// decorate mode a new mannequin is placed, dragged to a free place on the right and confirmed there, selected
// again and entered; the dress-up scene "P003Main" dresses it and brings it back to the floor, where customers
// buy from it. The next run loads it dressed where it was put, its coins lying at it, its label showing what
// is left.
#include "tests/app/BoutiqueSession.h"

namespace {

using namespace boutique_session;

const std::string SESSION = "boutique-dress-up.json";
// Where the session's drag puts the new mannequin's foot.
const engine::Vector3 PUT_AT(4, -1, 0);

class BoutiqueDressUpSessionTest : public BoutiqueSession {
protected:
    BoutiqueDressUpSessionTest() { seed = "2"; }
};

TEST_F(BoutiqueDressUpSessionTest, ANewMannequinDressedInTheDressUpSceneSellsAndTheNextRunShowsItDressedWhereItWasPut) {
    ASSERT_TRUE(fs::is_regular_file(SESSIONS / SESSION));
    Run("1", "", "before");
    ASSERT_EQ(Read().mannequins.size(), 2u) << "the first-run mannequins";
    EXPECT_EQ(Pixels(Capture("before"), OnScreen(PUT_AT, CLOTHES_MIDDLE), CLOTHES), 0) << "nothing stands there yet";

    const std::string played = Run("30", SESSION, "played");
    const std::vector<std::string> expected = {
        "Boutique: decorating",
        "Boutique: new decoration P001:Mannequin:001",
        "Boutique: dressing P001:Mannequin:001",
        "Boutique: dressed P001:Mannequin:001: 10 suits, magnificence 500",
        "Boutique: placed 3 mannequins",
    };
    EXPECT_EQ(Lines(played, {"decorating", "new decoration", "dress", "placed 3 mannequins"}), expected) << played;
    EXPECT_EQ(played.find("failed"), std::string::npos) << played;

    const Saved saved = Read();
    ASSERT_EQ(saved.mannequins.size(), 3u);
    const MannequinData* put = saved.At(PUT_AT.x, PUT_AT.y);
    ASSERT_NE(put, nullptr) << "the new mannequin is saved where the drag put it";
    const std::string* clothes = put->DecoConfigKeyDic.Get(GameDataManager::EItemType::Clothes);
    ASSERT_NE(clothes, nullptr);
    EXPECT_EQ(*clothes, "P002:Clothes:005");
    EXPECT_EQ(put->DecoConfigKeyDic.Count(), 1u);
    EXPECT_EQ(put->SnapshotPath, "Snapshots/Mannequin_Story.png");
    EXPECT_EQ(put->Magnificence, 500);
    EXPECT_LT(put->RemainedSuitCount, MannequinData::MaxSuitCount) << "a customer bought from it";
    EXPECT_EQ(put->RemainedCoinCount, 2 * (MannequinData::MaxSuitCount - put->RemainedSuitCount))
        << "two coins a suit, lying: no tap came";
    EXPECT_NE(saved.At(0, 2), nullptr) << "the first-run mannequins stay where they stood";
    EXPECT_NE(saved.At(-1.8f, 0.3f), nullptr);
    EXPECT_EQ(saved.total + saved.Lying(), saved.Earned());

    // Before any touch: the new mannequin dressed where it was put, its label and its coins.
    const std::string next = Run("1", "", "next");
    EXPECT_EQ(Count(next, "Boutique: placed 3 mannequins"), 1) << next;
    EXPECT_EQ(Count(next, LabelLine(*put)), 1) << next;
    EXPECT_GT(Pixels(Capture("next"), OnScreen(PUT_AT, CLOTHES_MIDDLE), CLOTHES), 0) << "the outfit drawn there";
    EXPECT_GT(Pixels(Capture("next"), OnScreen(PUT_AT, COIN_QUARTER_WITH_BOB), COIN), 0) << "its coins lie there";
    const Saved after = Read();
    EXPECT_EQ(after.Suits(), saved.Suits());
    EXPECT_EQ(after.Lying(), saved.Lying());
}

} // namespace
