// The shop floor's customers: spawn timing, the decorate-mode sweep, targets and the settled sale, on the test
// shop floor with a customer template in the game folder.
#include <cmath>

#include <set>
#include "engine/runtime/Time.h"
#include "tests/boutique/shopfloor/NormalGuestFixture.h"

namespace shopfloortest {
namespace {

// Drives the shop floor's customer spawner through simulated frames and checks when customers
// appear, whom they head for and what decorate mode does to them. The constructor sets a first
// wait of 3 seconds and an interval of 10 and rewinds the timer; a test then registers a customer
// template before the first request, unless it is about a missing one. NextRequest steps to the
// frame in which the timer restarts, and the customer itself shows up in NormalGuestDic a frame
// later. Mannequins become targets through the model's list and the scene's dictionary together.
class NormalGuestSpawnTest : public NormalGuestFixture {
protected:
    NormalGuestSpawnTest() {
        RegisterBagTemplate();
        scene->NormalGuestPrefabPath = {GUEST_PATH};
        scene->AfterLoadedSceneCreateNormalGuestWaitTime = 3;
        scene->CreateNormalGuestInterval = 10;
        // as the scene comes with these values: its timer starts now
        scene->IsThroughLoadedSceneCreateNormalGuestWaitTime = false;
        scene->CurTimeOfCreateNormalGuest = 0;
    }

    // A saved mannequin placed on the floor and listed in the model, as the scripts place it.
    Mannequin* PlaceMannequin(float x, bool dressed, int suits = 10) {
        Mannequin* m = MakeMannequin(x, dressed, suits);
        // Both registrations are needed: the list offers the record to the spawner, and the
        // dictionary leads from the record to the object the customer walks to. A record that is
        // only listed yields no target.
        GameDataManager::Instance()->MannequinDataList.push_back(m->MannequinData);
        scene->MovableDecorationDic.Set(m->MannequinData, Ref<MovableDecoration>(m));
        return m;
    }

    // Leaves out entries whose customer has been destroyed, so the result can be shorter than the
    // dictionary.
    std::vector<NormalGuest*> Guests() const {
        std::vector<NormalGuest*> out;
        for (const auto& [key, guest] : scene->NormalGuestDic)
            if (guest) out.push_back(guest.Get());
        return out;
    }

    // Frames until the spawn timer restarts (a request), answering the game time of that frame.
    double NextRequest(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            // The flag is required as well, because a timer at 0 during the first wait is not a
            // request. The end of that wait sets the flag and restarts the timer, so it counts as
            // the first one.
            if (scene->IsThroughLoadedSceneCreateNormalGuestWaitTime && scene->CurTimeOfCreateNormalGuest == 0)
                return Time::timeAsDouble();
        }
        // Reports the failure without ending the test; the -1 returned is not a valid time.
        ADD_FAILURE() << "no request";
        return -1;
    }
};

TEST_F(NormalGuestSpawnTest, FirstCustomerAfterTheFirstWaitThenOneEachInterval) {
    RegisterGuestTemplate(0);
    const double start = Time::timeAsDouble();
    const double first = NextRequest() - start;
    const double frame = 1.0 / 60;
    EXPECT_GE(first, 3 - 1e-4);
    // At 60 frames a second the window runs from 3 to 3.05 seconds, which absorbs the rounding in
    // the summed frame times.
    EXPECT_LT(first, 3 + 3 * frame); // the timer adds float frame times
    // The request only starts the spawn, so one more frame is needed before the customer is
    // listed.
    Frame();
    EXPECT_EQ(Guests().size(), 1u);
    const double second = NextRequest() - start;
    EXPECT_GE(second - first, 10 - 1e-4);
    EXPECT_LT(second - first, 10 + 3 * frame);
    Frame();
    EXPECT_EQ(Guests().size(), 2u);
}

TEST_F(NormalGuestSpawnTest, DecorateModeSweepsEveryCustomerAndPausesTheTimer) {
    RegisterGuestTemplate(0);
    NextRequest();
    NextRequest();
    // Brings the timer to about 1 second: clearly above zero, so that a reset would be noticed,
    // and well short of the next customer at 10.
    Frame(60);
    ASSERT_EQ(Guests().size(), 2u);
    // Ref turns false once its object is destroyed, which is how the customers can still be
    // checked after the sweep; raw pointers would dangle.
    std::vector<Ref<NormalGuest>> before;
    for (NormalGuest* g : Guests()) before.emplace_back(g);
    const float timer = scene->CurTimeOfCreateNormalGuest;

    GameDataManager::Instance()->IsDecorating = true;
    Frame();
    EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
    // Twenty seconds are twice the interval, so a timer that kept running would have brought new
    // customers.
    Frame(20 * 60);
    for (const auto& g : before) EXPECT_FALSE(g);
    EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
    EXPECT_FLOAT_EQ(scene->CurTimeOfCreateNormalGuest, timer);

    GameDataManager::Instance()->IsDecorating = false;
    Frame();
    // The timer goes on from where it stopped, one frame further, instead of starting over.
    EXPECT_NEAR(scene->CurTimeOfCreateNormalGuest, timer + 1.0f / 60, 1e-4);
}

TEST_F(NormalGuestSpawnTest, CustomerSweptWhileChoosingNeverSettlesASale) {
    RegisterGuestTemplate(1);
    Mannequin* m = PlaceMannequin(0, true);
    // Buying is a random draw that says yes in 7 of 11 cases, so a single round could pass by
    // luck. Twelve refusals in a row would happen only about 5 times in a million.
    for (int round = 0; round < 12; ++round) {
        NextRequest();
        Frame();
        ASSERT_EQ(Guests().size(), 1u) << round;
        NormalGuest* guest = Guests().front();
        for (int i = 0; i < 2000 && Playing(guest) != NormalGuest::CHOOSE; ++i) Frame();
        ASSERT_EQ(Playing(guest), NormalGuest::CHOOSE);
        GameDataManager::Instance()->IsDecorating = true;
        Frame();
        GameDataManager::Instance()->IsDecorating = false;
        // Two seconds outlast the half second of choosing and the half second of success, so a
        // sale left pending by the sweep would have time to settle.
        Frame(120);
    }
    EXPECT_EQ(m->MannequinData->RemainedSuitCount, 10);
    EXPECT_EQ(m->MannequinData->RemainedCoinCount, 0);
    EXPECT_TRUE(sounds.empty());
}

struct TargetCase {
    const char* name;
    std::vector<bool> dressed; // one mannequin each
    bool placed;               // the mannequins have their objects
    std::set<int> targets;     // indices; -1 for none
};

// Lets the test framework print the case name in its messages instead of the raw bytes of the
// struct.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class NormalGuestTargetTest : public NormalGuestSpawnTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(NormalGuestTargetTest, CustomersHeadForADressedMannequinWhenThereIsOne) {
    const TargetCase& c = GetParam();
    RegisterGuestTemplate(0);
    std::vector<Mannequin*> mannequins;
    for (std::size_t i = 0; i < c.dressed.size(); ++i) {
        if (c.placed) {
            mannequins.push_back(PlaceMannequin(-3 + 6.0f * i, c.dressed[i]));
        } else {
            // The mannequin exists and its record is listed, but it is not entered in the scene's
            // dictionary, so the spawner cannot find an object for the record.
            Mannequin* m = MakeMannequin(-3 + 6.0f * i, c.dressed[i]);
            GameDataManager::Instance()->MannequinDataList.push_back(m->MannequinData);
            mannequins.push_back(m);
        }
    }
    scene->AfterLoadedSceneCreateNormalGuestWaitTime = 0;
    // Forty frames then bring enough customers for a random choice between two mannequins to reach
    // both.
    scene->CreateNormalGuestInterval = 0; // a customer every frame
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) Frame();
    for (NormalGuest* g : Guests()) {
        int index = -1;
        // The index stays -1 when the customer has no target or one that is not among these
        // mannequins.
        for (std::size_t k = 0; k < mannequins.size(); ++k)
            if (g->Target.Get() == mannequins[k]) index = static_cast<int>(k);
        seen.insert(index);
        if (index < 0) {
            EXPECT_FALSE(g->NormalGuestData->Target);
        }
    }
    // The sets must be equal: a customer heading for the undressed mannequin while a dressed one
    // stands fails the case, and so does an expected target that nobody chose.
    EXPECT_EQ(seen, c.targets);
}

INSTANTIATE_TEST_SUITE_P(
    NormalGuest, NormalGuestTargetTest,
    testing::Values(TargetCase{"OneOfTwoDressed", {false, true}, true, {1}},
                    TargetCase{"NoneDressed", {false, false}, true, {0, 1}},
                    TargetCase{"NoRecords", {}, true, {-1}},
                    TargetCase{"RecordWithoutObject", {true}, false, {-1}}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

TEST_F(NormalGuestSpawnTest, EmptyTemplateListSpawnsNothingAndWarnsOnce) {
    scene->NormalGuestPrefabPath.clear();
    scene->AfterLoadedSceneCreateNormalGuestWaitTime = 0;
    scene->CreateNormalGuestInterval = 0.5f;
    // Five seconds at an interval of half a second give about ten requests, so the single warning
    // shows that it is not repeated for each.
    Frame(300);
    EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
    int warnings = 0;
    for (const std::string& w : log.Warnings()) warnings += w.find("NormalGuestPrefabPath") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(NormalGuestSpawnTest, FailedCustomerTemplateIsLoggedAndBringsNoCustomer) {
    scene->NormalGuestPrefabPath = {"Contents/P001Main/Prefabs/Missing.prefab"};
    NextRequest();
    // Leaves a few frames for the failed load to be reported and for a customer to appear if one
    // were wrongly made.
    Frame(5);
    EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
    EXPECT_TRUE(log.Has(LogType::Error, "Load Contents/P001Main/Prefabs/Missing.prefab failed\r\n"));
}

} // namespace
} // namespace shopfloortest
