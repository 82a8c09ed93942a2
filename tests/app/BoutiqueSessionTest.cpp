// The boutique played as a user plays it: runner processes over one persistent folder, the shipped sub-game
// started alone with a fixed seed, the touches of sample/sessions/boutique-sale.json fed at their game time.
// A customer buys (the sale's sound shows in the log), its coins drop at the mannequin, the session's tap on
// the coin area credits them; the next run starts from what was saved. A run killed after a sale, before the
// tap, leaves the coins lying for the next run. After every run the saved total plus the coins lying equals
// the suits sold (the sample's outfits earn one coin each).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boutique/model/MannequinData.h"
#include "engine/storage/PreferencesStore.h"
#include "tests/app/RunnerProcess.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using runner_process::RunnerProcess;

const fs::path SHIPPED = SAMPLE_DATA_DIR;
const fs::path SESSION = fs::path(PROJECT_SAMPLE) / "sessions" / "boutique-sale.json";
const std::string SALE = "Boutique: sound Common:button";
// The sample's settings name the game "Demo": its keys.
const std::string TOTAL_KEY = "Demo:Coin";
const std::string MANNEQUINS_KEY = "Demo-DecorationData-Mannequin";

struct Saved {
    int total = 0;
    int lying = 0; // coins the mannequin records still hold
    int sold = 0;  // suits gone from the first run's full mannequins
    std::vector<int> suits;
};

class BoutiqueSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(SHIPPED / "AssetBundle" / "boutique")) << "the sample is not packed";
        ASSERT_TRUE(fs::is_regular_file(SESSION));
    }

    std::vector<std::string> Args(const std::string& seconds, bool withSession) const {
        std::vector<std::string> args{"--data",    SHIPPED.string(), "--persistent", (folder / "persistent").string(),
                                      "--cache",   (folder / "cache").string(),      "--game", "Boutique",
                                      "--seed",    "1",              "--seconds",    seconds,  "--speed", "0"};
        if (withSession) args.insert(args.end(), {"--input", SESSION.string()});
        return args;
    }
    // One whole run; answers what it printed.
    std::string Run(const std::string& seconds, bool withSession, const std::string& name) {
        RunnerProcess runner(Args(seconds, withSession), folder / (name + ".txt"));
        EXPECT_TRUE(runner.Started());
        EXPECT_EQ(runner.Wait(120s), 0) << runner.Output();
        return runner.Output();
    }

    Saved Read() const {
        engine::PreferencesStore store;
        Saved s;
        if (!store.Open(folder / "persistent" / "prefs.sqlite")) {
            ADD_FAILURE() << "no preferences file";
            return s;
        }
        s.total = store.GetInt(TOTAL_KEY);
        const std::string text = store.GetString(MANNEQUINS_KEY);
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t end = text.find('#', from);
            if (end == std::string::npos) end = text.size();
            if (end > from) {
                MannequinData record;
                record.GetDataFromPref(text.substr(from, end - from));
                s.lying += record.RemainedCoinCount;
                s.sold += MannequinData::MaxSuitCount - record.RemainedSuitCount;
                s.suits.push_back(record.RemainedSuitCount);
            }
            from = end + 1;
        }
        return s;
    }

    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    test_support::TempFolder folder{"boutique-session"};
};

TEST_F(BoutiqueSessionTest, ASaleIsCreditedByTheTapAndTheNextRunShowsWhatWasSaved) {
    const std::string first = Run("26", true, "run1");
    ASSERT_GE(Count(first, SALE), 1) << first;
    Saved after1 = Read();
    EXPECT_GE(after1.sold, 1);
    EXPECT_GE(after1.total, 1) << "the tap on the coin area credits the coins";
    EXPECT_EQ(after1.total + after1.lying, after1.sold);

    // Before any touch and before the next customer has bought: what the first run saved.
    const std::string second = Run("1", false, "run2");
    EXPECT_EQ(Count(second, SALE), 0);
    Saved after2 = Read();
    EXPECT_EQ(after2.total, after1.total);
    EXPECT_EQ(after2.suits, after1.suits);
    EXPECT_NE(std::find(after2.suits.begin(), after2.suits.end(), 9), after2.suits.end()) << "a mannequin shows 9/10";
    EXPECT_EQ(after2.total + after2.lying, after2.sold);
}

TEST_F(BoutiqueSessionTest, CoinsOfASaleCutByAKillLieInTheNextRunWhereTheTapCreditsThem) {
    {
        RunnerProcess runner(Args("600", false), folder / "killed.txt");
        ASSERT_TRUE(runner.Started());
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (Count(runner.Output(), SALE) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_GE(Count(runner.Output(), SALE), 1) << runner.Output();
        runner.Kill();
    }
    Saved killed = Read();
    EXPECT_EQ(killed.total, 0) << "no tap came";
    EXPECT_GE(killed.lying, 1) << "the sale was saved with its coins";
    EXPECT_EQ(killed.total + killed.lying, killed.sold);

    Run("26", true, "next");
    Saved next = Read();
    EXPECT_GE(next.total, killed.lying) << "the tap credits the coins left lying";
    EXPECT_EQ(next.total + next.lying, next.sold);
}

} // namespace
