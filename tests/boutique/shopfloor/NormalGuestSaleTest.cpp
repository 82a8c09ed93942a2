// Sales settled by the shop floor: a customer spawned from its template at a placed mannequin, on a real
// preferences file, runs the sale callback the scene gave it.
#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "tests/boutique/shopfloor/MannequinFixture.h"
#include "tests/boutique/shopfloor/NormalGuestFixture.h"

namespace shopfloortest {
namespace {

class NormalGuestSaleTest : public MannequinFixture {
protected:
    NormalGuestSaleTest() {
        RegisterSkeletonTypes();
        MakeCounter();
        RegisterGuestTemplate(0); // stays where it was made: the test runs the callback itself
        scene->NormalGuestPrefabPath = {GUEST_PATH};
        scene->AfterLoadedSceneCreateNormalGuestWaitTime = 0;
        scene->CreateNormalGuestInterval = 1000;
        scene->IsThroughLoadedSceneCreateNormalGuestWaitTime = false;
        scene->CurTimeOfCreateNormalGuest = 0;
    }

    // The model's first saved mannequin, dressed, with its suits and coins, saved so.
    static std::shared_ptr<MannequinData> SavedMannequin(int coins, int suits) {
        std::shared_ptr<MannequinData> record = Model()->MannequinDataList.front();
        record->RemainedCoinCount = coins;
        record->RemainedSuitCount = suits;
        record->Magnificence = 153;
        record->DecoConfigKeyDic.Clear();
        record->DecoConfigKeyDic.Set(GameDataManager::EItemType::Clothes, "P002:Clothes:005");
        record->SaveDataTemporarily();
        Model()->SaveDecorationData();
        return record;
    }

    // The mannequin placed, the only one listed, and the customer the next spawn sends to it.
    NormalGuest* CustomerAt(const std::shared_ptr<MannequinData>& record) {
        mannequin = PlaceMannequin(record);
        Model()->MannequinDataList = {record};
        Frame(2);
        EXPECT_EQ(scene->NormalGuestDic.Count(), 1u);
        if (scene->NormalGuestDic.Count() != 1) return nullptr;
        NormalGuest* guest = scene->NormalGuestDic.Entries().front().value.Get();
        EXPECT_EQ(guest->Target.Get(), mannequin);
        return guest;
    }

    // The saved mannequin record as the preferences file holds it now.
    static MannequinData Saved() {
        MannequinData read;
        const std::string text =
            PlayerPrefs::GetString(GameDataManager::DecorationKey(GameDataManager::EDecorationType::Mannequin), "");
        read.GetDataFromPref(text.substr(0, text.find('#')));
        return read;
    }

    Mannequin* mannequin = nullptr;
};

TEST_F(NormalGuestSaleTest, SaleTakesOneSuitSavesTheCoinsAndDropsThemInTheLowerLeftQuarterOfTheCoinArea) {
    auto record = SavedMannequin(0, 10);
    NormalGuest* guest = CustomerAt(record);
    ASSERT_TRUE(guest);
    const int earned = Model()->CalculateGetCoin(*record);
    ASSERT_GT(earned, 0);
    guest->OnBuyCallback();
    EXPECT_EQ(record->RemainedSuitCount, 9);
    EXPECT_EQ(record->RemainedCoinCount, earned);
    EXPECT_EQ(Saved().RemainedSuitCount, 9);
    EXPECT_EQ(Saved().RemainedCoinCount, earned);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Common:button"), 1);
    EXPECT_EQ(Saved().DecoConfigKeyDic.Count(), 1u) << "suits are left: the outfit stays";
    Frame(3);
    ASSERT_EQ(static_cast<int>(mannequin->CoinList.size()), earned);
    // the area in the mannequin's space: node + area centre - half the size, a quarter of the area
    const float left = NODE_AT.x + COIN_AREA_AT.x - COIN_AREA_SIZE.x / 2;
    const float bottom = NODE_AT.y + COIN_AREA_AT.y - COIN_AREA_SIZE.y / 2;
    for (const Ref<Coin>& coin : mannequin->CoinList) {
        ASSERT_TRUE(coin);
        EXPECT_EQ(coin->transform()->parent(), mannequin->transform());
        const Vector3 at = coin->transform()->localPosition();
        EXPECT_GE(at.x, left - 1e-4);
        EXPECT_LE(at.x, left + COIN_AREA_SIZE.x / 2 + 1e-4);
        EXPECT_GE(at.y, bottom - 1e-4);
        // a resting coin bobs up to 0.2 above the point it was dropped at
        EXPECT_LE(at.y, bottom + COIN_AREA_SIZE.y / 2 + CoinTab::BREATH_HEIGHT + 1e-4);
    }
}

TEST_F(NormalGuestSaleTest, LastSuitEmptiesTheOutfitAndMagnificenceAndClearsTheSpritesInTheSameCallback) {
    auto record = SavedMannequin(0, 1);
    NormalGuest* guest = CustomerAt(record);
    ASSERT_TRUE(guest);
    Frame(30); // the outfit's pictures load while in view
    ASSERT_TRUE(mannequin->Clothes->sprite) << "the outfit shows before the sale";
    guest->OnBuyCallback();
    EXPECT_EQ(record->RemainedSuitCount, 0);
    EXPECT_EQ(record->DecoConfigKeyDic.Count(), 0u);
    EXPECT_EQ(record->Magnificence, 0);
    const MannequinData saved = Saved();
    EXPECT_EQ(saved.RemainedSuitCount, 0);
    EXPECT_EQ(saved.DecoConfigKeyDic.Count(), 0u);
    EXPECT_EQ(saved.Magnificence, 0);
    EXPECT_GT(saved.RemainedCoinCount, 0);
    EXPECT_FALSE(mannequin->Clothes->sprite);
    EXPECT_EQ(mannequin->GetMainSpritePath(), MANNEQUIN_PICTURE);
    EXPECT_TRUE(mannequin->ExistedDecoSpritePathDic.Empty());
}

TEST_F(NormalGuestSaleTest, NoSuitLeftSellsNothingButStillEmptiesTheOutfit) {
    auto record = SavedMannequin(4, 0);
    NormalGuest* guest = CustomerAt(record);
    ASSERT_TRUE(guest);
    Frame(3);
    const std::size_t lying = mannequin->CoinList.size(); // the saved coins, laid out again
    guest->OnBuyCallback();
    EXPECT_EQ(record->RemainedCoinCount, 4);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Common:button"), 0);
    EXPECT_EQ(Saved().DecoConfigKeyDic.Count(), 0u);
    EXPECT_EQ(Saved().Magnificence, 0);
    Frame(3);
    EXPECT_EQ(mannequin->CoinList.size(), lying);
}

} // namespace
} // namespace shopfloortest
