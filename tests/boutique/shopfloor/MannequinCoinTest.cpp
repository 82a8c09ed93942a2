// The coins lying at a mannequin, on the simulated clock and the preferences in a real file: where SetData drops
// them, a tap that flies them to the counter 0.05 s apart, a second tap during a collection, deleting a
// mannequin that still holds coins, and what a kill before, during or after a collection leaves saved.
#include <string>

#include "tests/boutique/shopfloor/MannequinFixture.h"

namespace {

using namespace shopfloortest;

class MannequinCoinTest : public MannequinFixture {
protected:
    void SetUp() override {
        MakeCounter();
        record = SavedRecordWithCoins(3);
        record->LocalPosition = Vector3(0, 0, 0);
        record->SpriteLeft = Vector3(-1, 0, 0);
        record->SpriteRight = Vector3(1, 0, 0);
        record->IndicationTop = 0;
        record->IndicationBottom = -1;
        startTotal = Model()->Coin();
        m = PlaceMannequin(record);
        Frame();
        ASSERT_EQ(m->CoinList.size(), 3u);
    }
    // Frames until no coin of the mannequin flies any more (at most n).
    void RunOut(int n = 60) { Frame(n); }

    std::shared_ptr<MannequinData> record;
    Mannequin* m = nullptr;
    int startTotal = 0;
};

TEST_F(MannequinCoinTest, SavedCoinsLieInTheLowerLeftQuarterOfTheCoinArea) {
    // The area: centre at the node's (0.5, 0) + (0, 1.5), 2 x 1; its lower-left quarter x -0.5..0.5, y 1..1.5.
    for (const Ref<Coin>& coin : m->CoinList) {
        ASSERT_TRUE(coin);
        EXPECT_EQ(coin->transform()->parent(), m->transform());
        const Vector3 p = coin->transform()->localPosition();
        EXPECT_GE(p.x, -0.5f);
        EXPECT_LE(p.x, 0.5f);
        EXPECT_GE(p.y, 1.0f);
        EXPECT_LE(p.y, 1.5f + CoinTab::BREATH_HEIGHT);
    }
    EXPECT_EQ(tab->CoinList.size(), 3u);
}

TEST_F(MannequinCoinTest, ATapFliesTheCoins005SecondsApartAndSavesOnceAfterTheLastArrival) {
    std::vector<Ref<Coin>> coins = m->CoinList;
    std::vector<int> startedAt(3, -1);
    std::vector<int> savedCounts;
    int totalWhenSaved = -1;
    InputSimulator::PressTouch(0, Screen(CoinAreaWorld(m)));
    Frame();
    InputSimulator::ReleaseTouch(0, Screen(CoinAreaWorld(m)));
    for (int f = 0; f < 60; ++f) {
        Frame();
        for (std::size_t i = 0; i < coins.size(); ++i)
            if (startedAt[i] < 0 && coins[i] && coins[i]->IsFlyTweenerPlaying) startedAt[i] = f;
        const int saved = SavedCoinCount();
        if (savedCounts.empty() || savedCounts.back() != saved) {
            savedCounts.push_back(saved);
            if (saved == 0) totalWhenSaved = Model()->Coin();
        }
    }
    for (int i = 0; i < 3; ++i) ASSERT_GE(startedAt[i], 0) << i;
    // The collection's clock reads one frame when the first flies; flight i starts on the first frame at or past
    // i x 0.05 s of it.
    for (int i = 1; i < 3; ++i) {
        const float clock = (startedAt[i] - startedAt[0] + 1) / 60.0f;
        EXPECT_GE(clock, i * Mannequin::COIN_COLLECT_INTERVAL - 1e-4f) << i;
        EXPECT_LT(clock - 1 / 60.0f, i * Mannequin::COIN_COLLECT_INTERVAL - 1e-4f) << i;
    }
    EXPECT_EQ(Model()->Coin(), startTotal + 3);
    EXPECT_EQ(record->RemainedCoinCount, 0);
    EXPECT_EQ(savedCounts, (std::vector<int>{3, 0})) << "one write";
    EXPECT_EQ(totalWhenSaved, startTotal + 3) << "written after the last arrival";
    EXPECT_EQ(Credits(sounds), 3);
    EXPECT_TRUE(m->CoinList.empty());
}

TEST_F(MannequinCoinTest, ASecondTapDuringACollectionLowersNothingTwice) {
    m->CollectCoin(true);
    Frame(2);
    m->CollectCoin(true);
    Frame(1);
    m->CollectCoin(true);
    RunOut();
    EXPECT_EQ(record->RemainedCoinCount, 0);
    EXPECT_EQ(Model()->Coin(), startTotal + 3);
    EXPECT_EQ(SavedCoinCount(), 0);
    m->CollectCoin(true); // none left: nothing
    RunOut(5);
    EXPECT_EQ(record->RemainedCoinCount, 0);
}

TEST_F(MannequinCoinTest, TapsWhileDecoratingAreIgnored) {
    Model()->IsDecorating = true;
    m->CoinTouchArea->onClick.Invoke(m->CoinTouchArea->gameObject(), TouchEventData());
    RunOut(10);
    EXPECT_EQ(m->CoinList.size(), 3u);
    EXPECT_EQ(Model()->Coin(), startTotal);
}

TEST_F(MannequinCoinTest, DeletingItCreditsEveryCoinAtOnceBeforeItsRecordLeavesTheModel) {
    Model()->IsDecorating = true;
    m->Unlock();
    m->ManuallySelectThis();
    ASSERT_EQ(Tool()->Target.Get(), m);
    int creditedWhileListed = 0;
    Model()->OnAfterCoinValueChange.Add([&](int) {
        for (const auto& r : Model()->MannequinDataList) creditedWhileListed += r == record;
    });
    Ref<Mannequin> handle(m);
    Tool()->DeleteBtn->onClick.Invoke();
    EXPECT_EQ(Model()->Coin(), startTotal + 3) << "at once";
    EXPECT_EQ(creditedWhileListed, 3);
    EXPECT_EQ(Credits(sounds), 0) << "no flight";
    EXPECT_EQ(record->RemainedCoinCount, 0);
    EXPECT_FALSE(scene->MovableDecorationDic.Contains(record));
    Frame();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(tab->CoinList.empty());
}

// A kill leaves the store as last saved: the coins earned are never less than the total and the saved ones.
struct KillCase {
    const char* name;
    int framesAfterTap; // -1: no tap
};

class MannequinKillTest : public MannequinCoinTest, public testing::WithParamInterface<KillCase> {};

TEST_P(MannequinKillTest, TheTotalAndTheSavedCoinsNeverFallBelowTheCoinsEarned) {
    const int earned = startTotal + 3;
    if (GetParam().framesAfterTap >= 0) {
        m->CollectCoin(true);
        Frame(GetParam().framesAfterTap);
    }
    Kill();
    GameDataManager* reloaded = Model();
    ASSERT_FALSE(reloaded->MannequinDataList.empty());
    const int lying = reloaded->MannequinDataList.front()->RemainedCoinCount;
    EXPECT_GE(reloaded->Coin() + lying, earned);
    EXPECT_LE(reloaded->Coin() + lying, earned + 3) << "at worst credited coins lie again";
}

INSTANTIATE_TEST_SUITE_P(Collection, MannequinKillTest,
                         testing::Values(KillCase{"BeforeTheTap", -1}, KillCase{"RightAfterTheTap", 1},
                                         KillCase{"AfterTheFirstArrival", 8}, KillCase{"AfterTheLastStepWhileTheLastFlies", 11},
                                         KillCase{"AfterTheLastArrival", 60}),
                         [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

} // namespace
