/*
 * Checks the promotion client through the hooks the core calls and the static banner and
 * interstitial events. The fixture installs those hooks and a scripted host that answers the
 * channel name, which decides whether surfaces compete for the screen. Events then raise or lower
 * a count of visible surfaces, and the big button is hidden and restored accordingly. The client
 * is created by the first call that needs it, so some tests look for it before and after that
 * call.
 */
#include <gtest/gtest.h>

#include "core/bridge/ZNChannelUtils.h"
#include "core/bridge/ZNUtils.h"
#include "core/services/PromotionHooks.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/PromoteUIManager.h"
#include "shell/promotion/PromotionInstall.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using MoreGame::PromoteManager;

namespace {

// The entries are default-made; the tests depend on how many there are, not on what they hold.
MoreGame::MoreGameEntryDataResponseModel EntryAnswer(int act, std::size_t entries) {
    MoreGame::MoreGameEntryDataResponseModel answer;
    answer.act = act;
    answer.data.appInfo.resize(entries);
    return answer;
}

class PromotionClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        InstallPromotionHooks();
        // The flag is static and one test switches it on, so it is cleared before each test.
        PromoteManager::isPromoteLogEnabled = false;
        host = std::make_shared<ScriptableJavaHost>();
        // The lambda reads `channel` when the host is asked, so a test may change it after SetUp.
        host->Answer("zn.utils.KXLibraryAndroid", "android_callaction_retstring", 126,
                     [this](const JavaCall&) { return std::optional<std::string>(channel); });
        JavaHost::Install(host);
    }
    void TearDown() override {
        // The finder is static and captures a button of the finished test; left in place, it would
        // hand a stale pointer to the next one.
        PromoteUIManager::findVisibleBigMoreGame = nullptr;
    }
    // Declared first, so it is built before the other members and destroyed after them.
    Runtime rt;
    std::shared_ptr<ScriptableJavaHost> host;
    std::string channel = "GOOGLE_PLAY";
    test_support::LogCapture log;
};

TEST_F(PromotionClientTest, LogHelpersWriteWithThePrefixOnlyWhileSwitchedOn) {
    PromoteManager::Log("hidden");
    PromotionHooks::SetPromoteLogEnabled(true);
    PromoteManager::Log("shown");
    PromoteManager::LogWarning("careful");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"PROMOTE: shown", "PROMOTE: careful"}));
}

TEST_F(PromotionClientTest, MoreGamesSwitchFollowsTheFetchedEntriesAndCreatesTheClient) {
    EXPECT_EQ(SceneObject::FindObjectOfType<PromoteManager>(), nullptr);
    // Asking the switch is itself what creates the client.
    EXPECT_FALSE(TAVRO::ZNChannelUtils::IsAllowMoreGame());
    PromoteManager* client = SceneObject::FindObjectOfType<PromoteManager>();
    ASSERT_NE(client, nullptr); // made on first use, under "Boot"
    client->OnEntryAnswer(EntryAnswer(1, 0));
    EXPECT_FALSE(TAVRO::ZNChannelUtils::IsAllowMoreGame()) << "an empty list keeps the entry off";
    // Filling the list directly turns the entry on without a second answer, which shows that the
    // switch looks at the list each time it is asked.
    client->mMoreGameEntryDataList->resize(2);
    EXPECT_TRUE(TAVRO::ZNChannelUtils::IsAllowMoreGame());
}

TEST_F(PromotionClientTest, ArbitrationHidesBigButtonsWhileSurfacesPileUp) {
    SceneObject* button = SceneObject::Create("BigMoreGame");
    PromoteUIManager::findVisibleBigMoreGame = [button] {
        // A hidden button is no longer reported, so restoring it depends on the manager
        // remembering what it closed.
        return button->activeSelf() ? std::vector<SceneObject*>{button} : std::vector<SceneObject*>{};
    };
    PromotionHooks::InitCallback();
    PromotionHooks::InitCallback(); // subscribes once
    ZNUtils::OnBannerShow().Invoke();
    // A second subscription would run the banner handler twice and upset this count.
    EXPECT_EQ(PromoteUIManager::showCount(), 2); // the banner and the visible button
    EXPECT_FALSE(button->activeSelf());
    ZNUtils::OnBannerHide().Invoke();
    EXPECT_EQ(PromoteUIManager::showCount(), 0);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(PromoteUIManager::closedCount(), 0u);

    ZNUtils::OnBannerShow().Invoke();
    ZNUtils::OnInterstitialStart().Invoke();
    EXPECT_FALSE(button->activeSelf());
    ZNUtils::OnInterstitialStop().Invoke(); // the banner still shows: the button stays hidden
    EXPECT_EQ(PromoteUIManager::showCount(), 1);
    EXPECT_FALSE(button->activeSelf());
    ZNUtils::OnBannerHide().Invoke();
    // The button returns when the last surface goes, not when the interstitial stops.
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(log.HasLine("PROMOTE: OnInterstitialStart"));
    EXPECT_TRUE(log.HasLine("PROMOTE: close BigMoreGame"));
}

TEST_F(PromotionClientTest, OtherChannelsHaveNoArbitration) {
    // Must precede InitCallback, which runs under the channel answered at that time.
    channel = "HUAWEI";
    SceneObject* button = SceneObject::Create("BigMoreGame");
    // Reported without regard to its state, so arbitration, if it ran, would find this button and
    // hide it.
    PromoteUIManager::findVisibleBigMoreGame = [button] { return std::vector<SceneObject*>{button}; };
    PromotionHooks::InitCallback();
    ZNUtils::OnBannerShow().Invoke();
    ZNUtils::OnInterstitialStart().Invoke();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(log.HasLine("PROMOTE: OnBannerShow"));
}

TEST_F(PromotionClientTest, DoInitRunsOnce) {
    EXPECT_TRUE(SceneObject::FindObjectsOfType<PromoteManager>().empty());
    PromotionHooks::DoInit(); // the core's hook reaches the client, made on first use
    auto clients = SceneObject::FindObjectsOfType<PromoteManager>();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_TRUE(clients[0]->isInitialised());
    PromotionHooks::DoInit();
    ZNUtils::InitPromote();
    // Compares pointers: the same object must come back, not an equal count of new ones.
    EXPECT_EQ(SceneObject::FindObjectsOfType<PromoteManager>(), clients) << "later calls reach the same client";
    EXPECT_TRUE(clients[0]->isInitialised());
}

} // namespace
