// Customers on a real shop floor, frames on the simulated clock, draws from the seeded generator.
#include <set>

#include "tests/boutique/shopfloor/NormalGuestFixture.h"

namespace shopfloortest {
namespace {

// Puts customers on the fixture's shop floor, steps the simulated clock frame by frame and checks
// which animations they play, where they stand and whether a sale is counted. A test usually makes
// the guest, gives it a target, seeds the generator and then calls Init, in that order, because
// waking and Init both use up random draws. Leaving customers remove themselves, so the tests hold
// a Ref that turns false and copy out beforehand whatever they compare later. The scene's
// dictionary and its previous skin index are the state that guests share.
struct SkinCase {
    const char* name;
    int skinCount; // the default skin included
    int previous;
    // The exact set of reachable indices, not just permitted ones: an index that no seed produces
    // fails the case too.
    std::set<int> allowed;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// SkinCase. Failures then print the case name instead of raw bytes.
void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }

class NormalGuestSkinTest : public testing::TestWithParam<SkinCase> {};

TEST_P(NormalGuestSkinTest, DrawNeverRepeatsThePreviousLookWhileThereIsAnother) {
    const SkinCase& c = GetParam();
    std::set<int> seen;
    // Reseeding before each single draw makes every result depend on its seed alone, so the
    // collected set is the same on each run.
    for (int seed = 1; seed <= 300; ++seed) {
        Random::InitState(seed);
        seen.insert(NormalGuest::DrawSkinIndex(c.skinCount, c.previous));
    }
    EXPECT_EQ(seen, c.allowed);
}

// Index 0 is the default skin and is drawn only when there is nothing else. Four skins after look
// 2 leave 1, 2 and 3 minus the 2, so {1, 3}. With two skins the one customer look has to repeat,
// hence {1} after 1. Counts of one and zero both give 0.
INSTANTIATE_TEST_SUITE_P(
    NormalGuest, NormalGuestSkinTest,
    testing::Values(SkinCase{"FourAfterTwo", 4, 2, {1, 3}}, SkinCase{"FourAfterOne", 4, 1, {2, 3}},
                    SkinCase{"FourAfterThree", 4, 3, {1, 2}}, SkinCase{"FourAfterDefault", 4, 0, {1, 2, 3}},
                    SkinCase{"TwoAfterOne", 2, 1, {1}}, SkinCase{"TwoAfterDefault", 2, 0, {1}},
                    SkinCase{"DefaultOnly", 1, 0, {0}}, SkinCase{"NoSkins", 0, 0, {0}}),
    [](const testing::TestParamInfo<SkinCase>& info) { return info.param.name; });

class NormalGuestTest : public NormalGuestFixture {};

TEST_F(NormalGuestTest, WakeUpRegistersTheCustomerAndWearsADifferentSkinThanThePrevious) {
    for (int previous : {1, 2, 3}) {
        // Set before the guest is made, because waking reads this index to avoid it and then
        // overwrites it with the new draw.
        scene->PreSkinIndex = previous;
        NormalGuest* guest = MakeGuest();
        ASSERT_TRUE(guest->NormalGuestData);
        // The dictionary is keyed by the guest's data object and gives a pointer to the entry, so
        // a missing entry shows as null and has to be ruled out before the dereference.
        const Ref<NormalGuest>* entry = scene->NormalGuestDic.Get(guest->NormalGuestData);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Get(), guest);
        EXPECT_NE(scene->PreSkinIndex, previous);
        // The drawn index is the suffix of the skin name: index 2 wears "guest2".
        const std::string skin = "guest" + std::to_string(scene->PreSkinIndex);
        EXPECT_EQ(guest->SkeletonAnimation->initialSkinName, skin);
        ASSERT_TRUE(guest->SkeletonAnimation->skeleton());
        EXPECT_EQ(guest->SkeletonAnimation->skeleton()->skin()->name(), skin);
    }
    // The guests of all three rounds are still on the floor, each under its own data key.
    EXPECT_EQ(scene->NormalGuestDic.Count(), 3u);
}

TEST_F(NormalGuestTest, WithoutCustomerSkinsTheDefaultSkinStays) {
    // A value other than 0, so that a draw falling back to the default skin would show as a change
    // below.
    scene->PreSkinIndex = 2;
    NormalGuest* guest = MakeGuest(NormalGuest::ENormalGuestType::Skinny, 0);
    EXPECT_EQ(guest->SkeletonAnimation->initialSkinName, "");
    EXPECT_EQ(scene->PreSkinIndex, 2);
}

TEST_F(NormalGuestTest, DepthScaleShrinksUpwardsAndNeverTurnsNegative) {
    struct Case {
        float y, scale;
    };
    // The scale is 1 - 0.1 * y, cut off at zero: y 2 gives 0.8, y -1 gives 1.1, y 10 gives exactly
    // 0, and y 20 would give -1 but stays at 0.
    for (Case c : {Case{0, 1}, Case{2, 0.8f}, Case{-1, 1.1f}, Case{10, 0}, Case{20, 0}}) {
        NormalGuest* guest = MakeGuest();
        // The z of 7 differs from every y in the cases, so the later check proves that z is
        // overwritten with y and not merely left alone.
        guest->transform()->SetLocalPosition(Vector3(3, c.y, 7));
        guest->CalculateScaleByLocalPos();
        EXPECT_NEAR(guest->transform()->localScale().x, c.scale, 1e-5) << c.y;
        EXPECT_NEAR(guest->transform()->localScale().y, c.scale, 1e-5) << c.y;
        EXPECT_FLOAT_EQ(guest->transform()->localPosition().z, c.y);
        EXPECT_FLOAT_EQ(guest->transform()->localPosition().x, 3);
    }
}

TEST_F(NormalGuestTest, TypeNoneNeverMoves) {
    NormalGuest* guest = MakeGuest(NormalGuest::ENormalGuestType::None);
    guest->transform()->SetLocalPosition(Vector3(1, 2, 3));
    // The mannequin is dressed and a callback is set, so the guest's type is the only thing here
    // that keeps it from walking up and buying.
    guest->SetTarget(MakeMannequin(0, true), [] { FAIL() << "no sale"; });
    guest->Init();
    Frame(600);
    ASSERT_TRUE(Ref<NormalGuest>(guest));
    // Even z keeps its 3. The depth step, which would set z to y, has not touched this guest
    // either.
    EXPECT_EQ(guest->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(scene->NormalGuestDic.Count(), 1u);
}

TEST_F(NormalGuestTest, PlacementFacesBySideAndTypeAndScalesTheSpeedOnce) {
    struct Case {
        NormalGuest::ENormalGuestType type;
        int side;
        float entryX, reachX, yaw;
    };
    using T = NormalGuest::ENormalGuestType;
    // Side 0 enters at x -6 and stops 1.5 short of the mannequin at x 2, so at 0.5; side 1 enters
    // at 6 and stops at 3.5. The two types face opposite ways on the same side: yaw 180 for Fatty
    // from the left, 0 for Skinny.
    for (Case c : {Case{T::Fatty, 0, -6, 2 - 1.5f, 180}, Case{T::Fatty, 1, 6, 2 + 1.5f, 0},
                   Case{T::Skinny, 0, -6, 2 - 1.5f, 0}, Case{T::Skinny, 1, 6, 2 + 1.5f, 180}}) {
        Mannequin* m = MakeMannequin(2, true);
        m->transform()->SetLocalPosition(Vector3(2, 1, 0));
        NormalGuest* guest = MakeGuest(c.type);
        guest->SetTarget(m, nullptr);
        EXPECT_EQ(guest->NormalGuestData->Target, m->MannequinData);
        // Seeded after MakeGuest, whose skin draw would otherwise use up the number meant for the
        // side.
        SeedFor(c.side);
        guest->Init();
        // placed at the mannequin's marker height (1 - 0.5) for the scale, then at the reach point's height
        EXPECT_FLOAT_EQ(guest->transform()->localScale().x, 1 - 0.5f * 0.1f);
        // The base speed of 0.1 times the scale of 0.95 gives 0.095. Applying the scale twice
        // would give 0.09025, well outside the tolerance.
        EXPECT_NEAR(guest->WalkSpeed, 0.1f * 0.95f, 1e-6);
        // Both ends of the walk are at y 0 although the mannequin stands at y 1. The scale of 0.95
        // above therefore belongs to the earlier height of 0.5; at y 0 it would be 1.
        EXPECT_EQ(guest->WalkStartLocalPos, Vector3(c.entryX, 0, 0));
        EXPECT_EQ(guest->WalkEndLocalPos, Vector3(c.reachX, 0, 0));
        EXPECT_NEAR(guest->transform()->localEulerAngles().y, c.yaw, 1e-3);
        EXPECT_EQ(Playing(guest), NormalGuest::WALK_IN);
        // Disposed and followed by a frame, so that the cases do not pile up customers on the
        // floor.
        guest->Dispose();
        Frame();
    }
}

TEST_F(NormalGuestTest, UndressedTargetNeverSellsAndTheCustomerLeavesEmptyHanded) {
    Mannequin* m = MakeMannequin(0, false);
    // Five rounds against the same bare mannequin, with the sides alternating, so a refusal does
    // not hinge on one entry side.
    for (int round = 0; round < 5; ++round) {
        NormalGuest* guest = MakeGuest();
        int sales = 0;
        // The callback holds a reference to this round's counter, so the guest has to be gone
        // before the round ends. RunUntilGone sees to that.
        guest->SetTarget(m, [&sales] { ++sales; });
        SeedFor(round % 2, 1); // the purchase draw says yes: the empty outfit alone refuses
        guest->Init();
        Ref<NormalGuest> ref(guest);
        // Taken out of the guest now, because WillBuyGoods is read after the guest itself has
        // gone.
        auto data = guest->NormalGuestData;
        const std::vector<std::string> seen = RunUntilGone(ref);
        EXPECT_FALSE(ref);
        EXPECT_EQ(sales, 0);
        EXPECT_FALSE(data->WillBuyGoods);
        EXPECT_EQ(seen, (std::vector<std::string>{NormalGuest::WALK_IN, NormalGuest::CHOOSE, NormalGuest::FAIL,
                                                  NormalGuest::WALK_OUT_EMPTY_HANDED}));
        EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
    }
}

TEST_F(NormalGuestTest, RightSideCustomerLeavesRightAndIsDisposedAtItsStartX) {
    NormalGuest* guest = MakeGuest();
    SeedFor(1);
    guest->Init();
    // Everything below assumes a walk to the right, so a draw for the other side ends the test
    // here.
    ASSERT_EQ(guest->WalkDirectionType, NormalGuest::EWalkDirectionType::Right);
    Ref<NormalGuest> ref(guest);
    const float startX = guest->WalkStartLocalPos.x;
    const float walkSpeed = guest->WalkSpeed; // read before the customer is gone
    // Starts far left of the floor, so that the first leaving frame passes the comparison with
    // startX before a real position is recorded.
    float lastX = -100;
    bool leaving = false;
    // The frame limit keeps a customer who does not leave from hanging the test; the check on ref
    // after the loop then reports it.
    for (int i = 0; i < 2000 && ref; ++i) {
        const float x = guest->transform()->localPosition().x;
        if (Playing(guest) == NormalGuest::WALK_OUT_EMPTY_HANDED) {
            if (leaving) {
                EXPECT_GT(x, lastX); // walks right
            }
            leaving = true;
            // This tests the position of the frame before. Only the last recorded x may lie beyond
            // startX, so a customer who has passed its start must not survive to be seen another
            // time.
            EXPECT_LE(lastX, startX);
            lastX = x;
        }
        Frame();
    }
    EXPECT_TRUE(leaving);
    EXPECT_FALSE(ref);
    // The lower bound: the last position seen is at most one step of WalkSpeed short of the start,
    // so the customer was not removed early.
    EXPECT_GE(lastX, startX - walkSpeed);
    EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
}

TEST_F(NormalGuestTest, WanderingCustomerLooksAroundAndLeaves) {
    NormalGuest* guest = MakeGuest();
    // With a null target the guest plays LOOK_AROUND where a guest with a mannequin plays CHOOSE,
    // and the sale callback must stay unused.
    guest->SetTarget(nullptr, [] { FAIL() << "no sale"; });
    SeedFor(0);
    guest->Init();
    // Without a mannequin to set the height, the entry height falls between -3 and 1, so only the
    // range is checked.
    EXPECT_GE(guest->WalkStartLocalPos.y, -3);
    EXPECT_LE(guest->WalkStartLocalPos.y, 1);
    EXPECT_FLOAT_EQ(guest->transform()->localPosition().z, guest->transform()->localPosition().y);
    EXPECT_EQ(RunUntilGone(Ref<NormalGuest>(guest)),
              (std::vector<std::string>{NormalGuest::WALK_IN, NormalGuest::LOOK_AROUND, NormalGuest::FAIL,
                                        NormalGuest::WALK_OUT_EMPTY_HANDED}));
}

TEST_F(NormalGuestTest, BuyerGetsTheBagAtItsHandAndLeavesWithIt) {
    // Without this registration loading the bag fails and logs an error, which a later test relies
    // on.
    RegisterBagTemplate();
    Mannequin* m = MakeMannequin(0, true);
    NormalGuest* guest = MakeGuest();
    int sales = 0;
    guest->SetTarget(m, [&sales] { ++sales; });
    SeedFor(0, 1);
    guest->Init();
    Ref<NormalGuest> ref(guest);
    Ref<PackBag> bag;
    bool bagAtHand = false;
    std::vector<std::string> seen;
    for (int i = 0; i < 2000 && ref; ++i) {
        // Latched while the guest still holds the bag. The Ref turns false by itself once the bag
        // is destroyed, and the check at the walk-out reads exactly that.
        if (!bag && guest->PackBag) bag = guest->PackBag;
        const std::string now = Playing(guest);
        // Only changes are recorded, so an animation that lasts many frames appears once in the
        // sequence.
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        // Looks only at the first frame of the walk-out: the bag must be gone at that moment, not
        // some time later.
        if (now == NormalGuest::WALK_OUT_WITH_BAG && !bagAtHand) {
            bagAtHand = true;
            EXPECT_FALSE(bag) << "the bag is gone once it has landed";
        }
        Frame();
    }
    EXPECT_EQ(sales, 1);
    EXPECT_TRUE(bagAtHand);
    EXPECT_EQ(seen, (std::vector<std::string>{NormalGuest::WALK_IN, NormalGuest::CHOOSE, NormalGuest::SUCCESS,
                                              NormalGuest::WALK_OUT_WITH_BAG}));
    EXPECT_FALSE(ref);
}

TEST_F(NormalGuestTest, BagFliesFromAboveTheMannequinToTheBagPoint) {
    RegisterBagTemplate();
    Mannequin* m = MakeMannequin(0, true);
    NormalGuest* guest = MakeGuest();
    guest->SetTarget(m, nullptr);
    SeedFor(0, 1);
    guest->Init();
    Ref<NormalGuest> ref(guest);
    for (int i = 0; i < 2000 && !guest->PackBag; ++i) Frame();
    ASSERT_TRUE(guest->PackBag);
    PackBag* bag = guest->PackBag.Get();
    EXPECT_TRUE(bag->gameObject()->activeSelf());
    // The bag starts at a point given in the local space of FollowScrollViewObjects, so it is
    // converted before being compared with a world position.
    const Vector3 above = scene->FollowScrollViewObjects->TransformPoint(Vector3(-0.25f, 5, 0));
    EXPECT_LT((bag->transform()->position() - above).Magnitude(), 1e-4);
    EXPECT_EQ(bag->TargetLocalPoint, Vector3(0.5f, 1, 0));
    Ref<PackBag> bagRef(bag);
    Vector3 last = bag->transform()->localPosition();
    for (int i = 0; i < 200 && bagRef; ++i) {
        // Copied before each frame, because the bag destroys itself on landing and has no position
        // to read afterwards. At the end this is the last place it was seen.
        last = bag->transform()->localPosition();
        Frame();
    }
    EXPECT_FALSE(bagRef);
    // The tolerance leaves room for the final step, since the last position read comes from before
    // the landing frame.
    EXPECT_LT((last - Vector3(0.5f, 1, 0)).Magnitude(), 0.1f);
}

TEST_F(NormalGuestTest, FailedBagTemplateIsLoggedAndTheBuyerWalksOutAllTheSame) {
    // No bag template is registered in this test, so the load fails while the purchase itself goes
    // ahead.
    Mannequin* m = MakeMannequin(0, true);
    NormalGuest* guest = MakeGuest();
    int sales = 0;
    guest->SetTarget(m, [&sales] { ++sales; });
    SeedFor(1, 1);
    guest->Init();
    const std::vector<std::string> seen = RunUntilGone(Ref<NormalGuest>(guest));
    // The sale counts once although no bag arrives, so settling does not depend on the template.
    EXPECT_EQ(sales, 1);
    EXPECT_TRUE(log.Has(LogType::Error, "Load " + BAG_PATH + " failed\r\n"));
    EXPECT_EQ(seen.back(), NormalGuest::WALK_OUT_WITH_BAG);
    EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
}

TEST_F(NormalGuestTest, CustomerDisposedWhileChoosingNeverSettlesTheSale) {
    RegisterBagTemplate();
    Mannequin* m = MakeMannequin(0, true);
    NormalGuest* guest = MakeGuest();
    int sales = 0;
    guest->SetTarget(m, [&sales] { ++sales; });
    SeedFor(0, 1);
    guest->Init();
    for (int i = 0; i < 2000 && Playing(guest) != NormalGuest::CHOOSE; ++i) Frame();
    // The loop also ends at its frame limit, so this makes sure that the guest really is choosing
    // when it is disposed.
    ASSERT_EQ(Playing(guest), NormalGuest::CHOOSE);
    guest->Dispose();
    // Time enough for a step still pending from the choice to run. The counter outlives these
    // frames, so a late sale would be counted and caught.
    Frame(300);
    EXPECT_EQ(sales, 0);
    EXPECT_EQ(scene->NormalGuestDic.Count(), 0u);
}

TEST_F(NormalGuestTest, ScriptsPlaceAndDisposeACustomer) {
    ShopScript script;
    MakeGuest();
    // No seed is set, so the script accepts either side and compares only the distance of the
    // start: 5 for both entry positions. A failed assert inside the script comes back as r.ok
    // being false, with its message and traceback.
    const LuaCallResult r = script.lua.DoString(R"(
        local guest = NormalGuest()
        assert(guest.NormalGuestType == NormalGuest.ENormalGuestType.None)
        guest.NormalGuestType = NormalGuest.ENormalGuestType.Fatty
        guest.WalkSpeed = 0.2
        guest.EnterLeftPosX = -5
        guest.EnterRightPosX = 5
        guest:SetTarget(nil, function() end)
        guest:Init()
        assert(guest.WalkDirectionType == NormalGuest.EWalkDirectionType.Left or
               guest.WalkDirectionType == NormalGuest.EWalkDirectionType.Right)
        assert(math.abs(guest.WalkStartLocalPos.x) == 5)
        guest:Dispose()
    )");
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
}

} // namespace
} // namespace shopfloortest
