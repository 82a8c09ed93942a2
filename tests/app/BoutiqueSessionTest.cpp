// The boutique's sale played as a user plays it (sample/sessions/boutique-sale.json, seed 1): a customer buys
// (the sale's sound shows in the log), its coins drop at the mannequin, the session's tap on the coin area
// credits them; the next run starts from what was saved and shows it before any touch: the suit labels, the
// coin counter, the outfit and the coins still lying in the coin area's lower-left quarter. A run killed after
// a sale, before the tap, leaves the coins lying for the next run. After every run the saved total plus the
// coins lying equals what the suits sold earned (the sample's outfits earn one coin each).
#include "tests/app/BoutiqueSession.h"

namespace {

using namespace boutique_session;

const std::string SESSION = "boutique-sale.json";
const std::string SALE = "Boutique: sound Common:button";

class BoutiqueSessionTest : public BoutiqueSession {
protected:
    // What the floor shows before any touch, as its script prints it: every saved label and the saved total.
    static void ExpectShown(const std::string& output, const Saved& saved) {
        for (const MannequinData& m : saved.mannequins) EXPECT_EQ(Count(output, LabelLine(m)), 1) << output;
        EXPECT_EQ(Count(output, CounterLine(saved.total)), 1) << output;
    }
};

TEST_F(BoutiqueSessionTest, ASaleIsCreditedByTheTapAndTheNextRunShowsWhatWasSaved) {
    ASSERT_TRUE(fs::is_regular_file(SESSIONS / SESSION));
    const std::string first = Run("26", SESSION, "run1");
    ASSERT_GE(Count(first, SALE), 1) << first;
    Saved after1 = Read();
    const MannequinData* sold = after1.WithSuits(9);
    ASSERT_NE(sold, nullptr) << "a mannequin sold one suit";
    EXPECT_GE(after1.total, 1) << "the tap on the coin area credits the coins";
    EXPECT_EQ(after1.Lying(), 0);
    EXPECT_EQ(after1.total + after1.Lying(), after1.Earned());
    EXPECT_EQ(Pixels(Capture("run1"), OnScreen(sold->LocalPosition, COIN_QUARTER_WITH_BOB), COIN), 0)
        << "the tap took the coins";

    // Before any touch and before the next customer has bought: what the first run saved.
    const std::string second = Run("1", "", "run2");
    EXPECT_EQ(Count(second, SALE), 0);
    Saved after2 = Read();
    EXPECT_EQ(after2.total, after1.total);
    EXPECT_EQ(after2.Suits(), after1.Suits());
    EXPECT_EQ(after2.total + after2.Lying(), after2.Earned());
    ExpectShown(second, after2);
    EXPECT_EQ(Count(second, LabelLine(*sold)), 1) << "the sold mannequin shows 9/10";
    EXPECT_GT(Pixels(Capture("run2"), OnScreen(sold->LocalPosition, CLOTHES_MIDDLE), CLOTHES), 0)
        << "the outfit drawn from the save";
}

TEST_F(BoutiqueSessionTest, CoinsOfASaleCutByAKillLieInTheNextRunWhereTheTapCreditsThem) {
    {
        RunnerProcess runner(Args("600", ""), folder / "killed.txt");
        ASSERT_TRUE(runner.Started());
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (Count(runner.Output(), SALE) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_GE(Count(runner.Output(), SALE), 1) << runner.Output();
        runner.Kill();
    }
    Saved killed = Read();
    EXPECT_EQ(killed.total, 0) << "no tap came";
    EXPECT_GE(killed.Lying(), 1) << "the sale was saved with its coins";
    EXPECT_EQ(killed.total + killed.Lying(), killed.Earned());
    const MannequinData* sold = killed.HoldingCoins();
    ASSERT_NE(sold, nullptr);
    EXPECT_EQ(sold->RemainedSuitCount, 9);

    // Before any touch: the label, the total, the outfit and the coins where the mannequin puts saved ones.
    const std::string lying = Run("1", "", "lying");
    ExpectShown(lying, killed);
    EXPECT_EQ(Count(lying, LabelLine(*sold)), 1) << "the sold mannequin shows 9/10";
    EXPECT_GT(Pixels(Capture("lying"), OnScreen(sold->LocalPosition, CLOTHES_MIDDLE), CLOTHES), 0);
    EXPECT_GT(Pixels(Capture("lying"), OnScreen(sold->LocalPosition, COIN_QUARTER_WITH_BOB), COIN), 0);
    EXPECT_EQ(Pixels(Capture("lying"), OnScreen(sold->LocalPosition, COIN_AREA_RIGHT_BEYOND_COINS), COIN), 0);
    EXPECT_EQ(Read().Lying(), killed.Lying());

    Run("26", SESSION, "next");
    EXPECT_EQ(Pixels(Capture("next"), OnScreen(sold->LocalPosition, COIN_QUARTER_WITH_BOB), COIN), 0)
        << "the tap took every coin";
    Saved next = Read();
    EXPECT_GE(next.total, killed.Lying()) << "the tap credits the coins left lying";
    EXPECT_EQ(next.total + next.Lying(), next.Earned());
}

} // namespace
