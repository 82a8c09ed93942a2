// The coin counter and its coins on a real shop floor, on the simulated clock: creating coins (how many arrive,
// where, and when the caller hears of them), their flights and credits, and hiding them while decorating.
#include <algorithm>
#include <set>
#include <string>

#include "tests/boutique/shopfloor/CoinTabFixture.h"

namespace {

using namespace shopfloortest;

// Drives a counter built by MakeCounter, with coins from Drop or directly from CreateCoin, and
// moves time on with Frame. A collected coin adds to the shared GameDataManager, whose change
// events reach the counter's label, so the tests compare the model's total, the label text, the
// counter's CoinList and the recorded sounds. MakeCounter has to run before tab or label is used.
// The Ref handles kept by the tests do not keep coins alive: they turn null once a coin is
// destroyed, which is how an arrival is recognised.
class CoinTabTest : public CoinTabFixture {
protected:
    int Total() { return GameDataManager::Instance()->Coin(); }
};

// A failed request still counts as settled: with three requests and one failure the callback runs
// once with two coins, and one error is logged. A request for zero coins never calls back, so a
// caller cannot wait on it.
TEST_F(CoinTabTest, CreateCoinCallsBackOnceEveryRequestHasSettledWithTheCoinsThatExist) {
    const struct {
        const char* name;
        int number;
        bool firstRequestFails;
        int callbacks;
        std::size_t coins;
        int errors;
    } cases[] = {
        {"no coins: nothing, no callback", 0, false, 0, 0, 0},
        {"three coins", 3, false, 1, 3, 0},
        {"one of three templates failing", 3, true, 1, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry outlives a case, so the template is removed first; one left by the case
        // before could satisfy the request that is meant to fail.
        Resources::Unregister(GAME + "Contents/P001Main/Prefabs/Coin");
        if (c.firstRequestFails) RegisterCoinTemplateAfterFirstFailure();
        MakeCounter(!c.firstRequestFails);
        // The log keeps growing across the cases, so only the difference belongs to this one.
        const std::size_t errorsBefore = log.Errors().size();
        int callbacks = 0;
        std::vector<Ref<Coin>> made;
        holder = SceneObject::Create("Holder")->transform();
        tab->CreateCoin(holder, c.number, Rect(0.5f, -1, 2, 0.5f), [&](std::vector<Ref<Coin>> coins) {
            ++callbacks;
            made = coins;
        });
        // The frames pass before anything is counted, so a second, late callback would show up
        // too.
        Frame(3);
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_EQ(made.size(), c.coins);
        EXPECT_EQ(tab->CoinList.size(), c.coins);
        EXPECT_EQ(static_cast<int>(log.Errors().size() - errorsBefore), c.errors) << testing::PrintToString(log.Errors());
        if (c.errors) {
            // rfind with position 0 matches only at the start, so this is a prefix test and the
            // rest of the message is left open.
            EXPECT_EQ(log.Errors().back().rfind("Load " + COIN_PATH + " failed\r\n", 0), 0u);
        }
        for (const Ref<Coin>& coin : made) {
            ASSERT_TRUE(coin);
            EXPECT_EQ(coin->transform()->parent(), holder);
            EXPECT_EQ(coin->CoinTab.Get(), tab);
            EXPECT_TRUE(coin->IsBreathTweenerPlaying);
            ASSERT_TRUE(coin->BreathTweener);
            EXPECT_TRUE(coin->BreathTweener->IsPlaying());
            EXPECT_FLOAT_EQ(coin->FlyDuration, 0.1f);
            // The area Rect(0.5, -1, 2, 0.5) spans x 0.5 to 2.5 and y -1 to -0.5. Bobbing only
            // raises a coin, so the upper y limit alone is widened, to -0.3.
            const Vector3 p = coin->transform()->localPosition();
            EXPECT_GE(p.x, 0.5f);
            EXPECT_LE(p.x, 2.5f);
            EXPECT_GE(p.y, -1.0f);
            EXPECT_LE(p.y, -0.5f + CoinTab::BREATH_HEIGHT) << "inside the area, bobbing up to 0.2 above it";
        }
        // Destroyed immediately because the next case starts without a frame in between. Clearing
        // holder keeps the fixture from pointing at the destroyed transform.
        Object::DestroyImmediate(holder->gameObject());
        Object::DestroyImmediate(tab->gameObject());
        holder = nullptr;
    }
}

TEST_F(CoinTabTest, RestingCoinsBobUpByAFifthAndBackOutOfStep) {
    MakeCounter();
    const std::vector<Ref<Coin>> coins = Drop(3);
    ASSERT_EQ(coins.size(), 3u);
    // The extremes start reversed so that the first sample replaces both.
    std::vector<float> low(3, 1e9f), high(3, -1e9f);
    std::set<float> phases;
    // 90 frames at 60 per second make the second and a half. Heights are read only once per frame
    // and can miss the exact ends, hence the 0.02 tolerance below.
    for (int f = 0; f < 90; ++f) {
        Frame();
        for (std::size_t i = 0; i < coins.size(); ++i) {
            const float y = coins[i]->transform()->localPosition().y;
            low[i] = std::min(low[i], y);
            high[i] = std::max(high[i], y);
        }
    }
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_NEAR(high[i] - low[i], CoinTab::BREATH_HEIGHT, 0.02f) << "one second and a half sees both ends";
        // A set drops equal values, so two coins bobbing in step would leave fewer than three
        // entries.
        phases.insert(coins[i]->BreathTweener->Elapsed());
    }
    EXPECT_EQ(phases.size(), 3u) << "each coin starts at its own time";
}

TEST_F(CoinTabTest, FlightsCreditOneEachOnArrivalAndTheLabelFollowsEveryChange) {
    MakeCounter();
    GameDataManager::Instance()->SetCoin(5);
    EXPECT_EQ(label->text(), "5");
    std::vector<Ref<Coin>> coins = Drop(3);
    ASSERT_EQ(coins.size(), 3u);
    std::vector<std::string> labels;
    int changes = 0;
    // Added after SetCoin(5), so only the three credits are counted.
    GameDataManager::Instance()->OnAfterCoinValueChange.Add([&](int) { ++changes; });
    Coin* first = coins[0].Get();
    // Taken before CollectCoin, which moves the coin under another parent; the local position may
    // change, the world position may not.
    const Vector3 world = first->transform()->position();
    first->CollectCoin(true);
    EXPECT_EQ(first->transform()->parent(), scene->FollowScrollViewObjects.Get());
    EXPECT_NEAR(Vector3::Distance(first->transform()->position(), world), 0.0f, 1e-4f) << "the world position kept";
    EXPECT_EQ(first->SpriteRenderer->sortingLayerName(), Coin::FLY_SORTING_LAYER);
    EXPECT_EQ(first->SpriteRenderer->sortingOrder, 1);
    EXPECT_TRUE(first->IsFlyTweenerPlaying);
    EXPECT_FALSE(first->BreathTweener->IsPlaying()) << "the bobbing pauses";
    EXPECT_EQ(Total(), 5) << "nothing before the arrival";
    // Flights last 0.1 s, about 6 frames. Starting them at frames 0, 3 and 6 puts the arrivals
    // near 6, 9 and 12, so each total stays on the label for a few frames and can be sampled.
    Frame(3);
    coins[1]->CollectCoin(true);
    Frame(3);
    coins[2]->CollectCoin(true);
    for (int f = 0; f < 12; ++f) {
        Frame();
        // Stores a text only when it differs from the last one. "5" is not expected because the
        // first coin has landed by the first sample.
        if (labels.empty() || labels.back() != label->text()) labels.push_back(label->text());
    }
    EXPECT_EQ(Total(), 8);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(labels, (std::vector<std::string>{"6", "7", "8"}));
    EXPECT_EQ(Credits(sounds), 3);
    EXPECT_TRUE(tab->CoinList.empty());
    for (const Ref<Coin>& c : coins) EXPECT_TRUE(c.IsNull()) << "destroyed on arrival";
}

TEST_F(CoinTabTest, ACoinCollectedWithoutFlightIsCreditedAtOnceAndACoinIsCreditedOnlyOnce) {
    MakeCounter();
    std::vector<Ref<Coin>> coins = Drop(2);
    ASSERT_EQ(coins.size(), 2u);
    coins[0]->CollectCoin(false);
    EXPECT_EQ(Total(), 1) << "at once";
    EXPECT_EQ(Credits(sounds), 0) << "no flight";
    EXPECT_EQ(tab->CoinList.size(), 1u);
    // Repeated before any frame passes, while the handle still reaches the coin. The total must
    // stay 1.
    coins[0]->CollectCoin(false);
    coins[1]->CollectCoin(true);
    coins[1]->CollectCoin(true);
    // Asking for an immediate credit in mid-flight must not add to the one due on arrival: 1 from
    // the first coin plus 1 from this flight gives 2, with a single sound.
    coins[1]->CollectCoin(false);
    Frame(12);
    EXPECT_EQ(Total(), 2);
    EXPECT_EQ(Credits(sounds), 1);
    EXPECT_TRUE(coins[0].IsNull());
    EXPECT_TRUE(coins[1].IsNull());
}

TEST_F(CoinTabTest, DecoratingHidesRestingCoinsButNotOneInFlight) {
    MakeCounter();
    std::vector<Ref<Coin>> coins = Drop(2);
    ASSERT_EQ(coins.size(), 2u);
    GameDataManager* model = GameDataManager::Instance();
    // Set before the flight starts. One second is about 60 frames, so the coin is still flying at
    // the first check and has landed after the 70 further frames.
    coins[1]->FlyDuration = 1;
    coins[1]->CollectCoin(true);
    model->IsDecorating = true;
    Frame();
    EXPECT_FALSE(coins[0]->gameObject()->activeSelf());
    EXPECT_TRUE(coins[1]->gameObject()->activeSelf()) << "the flying one stays until it arrives";
    Frame(70);
    EXPECT_TRUE(coins[1].IsNull());
    EXPECT_EQ(model->Coin(), 1);
    model->IsDecorating = false;
    Frame();
    EXPECT_TRUE(coins[0]->gameObject()->activeSelf());
}

TEST_F(CoinTabTest, ADestroyedCounterLeavesNoHandlerOnTheModel) {
    GameDataManager* model = GameDataManager::Instance();
    // Counted before MakeCounter, so handlers already on the model do not disturb the comparison.
    const std::size_t pre = model->OnPreCoinValueChange.Keys().size();
    const std::size_t after = model->OnAfterCoinValueChange.Keys().size();
    MakeCounter();
    EXPECT_EQ(model->OnAfterCoinValueChange.Keys().size(), after + 1);
    Object::DestroyImmediate(tab->gameObject());
    EXPECT_EQ(model->OnPreCoinValueChange.Keys().size(), pre);
    EXPECT_EQ(model->OnAfterCoinValueChange.Keys().size(), after);
    model->SetCoin(4); // would reach a destroyed label
}

TEST_F(CoinTabTest, ScriptsCreateAndCollectCoinsAndReachTheirFields) {
    MakeCounter();
    holder = SceneObject::Create("Holder")->transform();
    ShopScript script;
    LuaState& lua = script.lua;
    lua.SetGlobal("tab", tab);
    lua.SetGlobal("holder", holder);
    // A failing assert ends the script and is reported through r. No frame passes inside it, so
    // got is filled only if CreateCoin calls back before returning. FlyDuration is compared with a
    // range because the float 0.1 is not exactly the script's 0.1.
    const LuaCallResult r = lua.DoString(R"(
        assert(tab.CoinPrefabPath == "Contents/P001Main/Prefabs/Coin.prefab")
        assert(tab.CoinValueTxt ~= nil)
        local got
        tab:CreateCoin(holder, 2, Rect(0, 0, 1, 1), function(coins) got = coins end)
        assert(got ~= nil and #got == 2, "called back with both coins")
        assert(tab.CoinList.Count == 2)
        local coin = got[1]
        assert(coin.CoinTab == tab)
        assert(coin.IsBreathTweenerPlaying and coin.BreathTweener ~= nil)
        assert(not coin.IsFlyTweenerPlaying and coin.FlyTweener == nil)
        assert(math.abs(coin.StandardScalePosY - 1.5) < 1e-6)
        coin.FlyDuration = 0.5
        coin.PerPosYScaleChange = 0.25
        coin:Awake()
        coin:CollectCoin(false)
        assert(tab.CoinList.Count == 1)
        assert(GameDataManager.Instance.Coin == 1)
        local made = Coin()
        assert(made.FlyDuration > 0.09 and made.FlyDuration < 0.11)
        local counter = CoinTab()
        counter.CoinPrefabPath = "x"
        assert(counter.CoinList.Count == 0)
    )");
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
    // The credit made by the script also went through the model's event to the label.
    EXPECT_EQ(label->text(), "1");
}

} // namespace
