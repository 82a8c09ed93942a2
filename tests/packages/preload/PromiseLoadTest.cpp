/*
 * Checks how the promises of the managers settle. An asset or bundle that loads from disk resolves
 * inside the call; otherwise a preload runs, and its failure either rejects the promise or, when a
 * retry prompt was passed, asks that prompt and waits for the answer. Most cases reach the second
 * path by removing game/ui before the call. Whatever happens to the preload or the prompt, the
 * promise has to settle, and later answers must not change it.
 */
#include <gtest/gtest.h>

#include "engine/assets/TextAsset.h"
#include "packages/manager/BundleManager.h"
#include "tests/packages/preload/PreloadFixture.h"

namespace {

using namespace preload_test;
using engine::ObjectPromise;
using RetryAnswer = SubGameBundleManager::RetryAnswer;

class PromiseLoadTest : public PreloadFixture {
protected:
    // Leaves game/ui neither in the live nor in the shipped folder, so only its preload could bring it.
    void RemoveUiBundle() {
        fs::remove(LiveFile("game/ui"));
        fs::remove(ShippedFile("game/ui"));
    }
    bool Settled(const ObjectPromise& p) { return StepUntil([&] { return !p.IsPending(); }); }
    // Gives an empty string both for a promise without a value and for an asset that is no
    // TextAsset.
    static std::string Text(const ObjectPromise& p) {
        auto text = p.value() ? std::dynamic_pointer_cast<engine::TextAsset>(*p.value()) : nullptr;
        return text ? text->text() : "";
    }
    static std::string Why(const ObjectPromise& p) { return p.error() ? p.error()->message() : ""; }
};

// No frame is stepped here: bundle, dependency and asset are loaded before LoadAssetPromise
// returns.
TEST_F(PromiseLoadTest, AnAssetAtHandResolvesInTheCall) {
    ObjectPromise p = manager->LoadAssetPromise("TextAsset", "Assets/Game/UI/a.txt");
    ASSERT_TRUE(p.IsResolved()) << Why(p);
    EXPECT_EQ(Text(p), "text of Assets/Game/UI/a.txt");
    EXPECT_TRUE(Cached("game/common")); // with its dependency
}

TEST_F(PromiseLoadTest, Rejections) {
    // Not ready: the main-app manager is still launching right after it was made.
    BundleManager* main = BundleManager::Instance();
    ASSERT_TRUE(main);
    ObjectPromise notReady = main->LoadAssetPromise("", "Assets/MainApp/UI/m.txt");
    ASSERT_TRUE(notReady.IsRejected());
    EXPECT_EQ(Why(notReady), "BundleManager is NOT ready");

    ObjectPromise noBundle = manager->LoadAssetPromise("", "Assets/Game/None.txt");
    ASSERT_TRUE(noBundle.IsRejected());
    // The message carries the path in lower case, the form in which the asset table is searched.
    EXPECT_EQ(Why(noBundle), "can NOT find asset's bundles:assets/game/none.txt");

    // Without a prompt, the preload's own error.
    const std::string uiBytes = PackageTestFolders::Read(LiveFile("game/ui"));
    RemoveUiBundle();
    ObjectPromise failed = manager->LoadAssetPromise("", "Assets/Game/UI/a.txt");
    // The preload needs frames to fail, unlike the two rejections above, which come inside the
    // call.
    ASSERT_TRUE(Settled(failed));
    ASSERT_TRUE(failed.IsRejected());
    EXPECT_TRUE(Why(failed).ends_with("\nError Fetch:" + LivePath("game/ui"))) << Why(failed);
    test_support::WriteFile(LiveFile("game/ui"), uiBytes);

    // Listed for a bundle that does not hold it: settles, naming the asset.
    SubGameBundleManager::Fields().ResourcesManifest->Data->AssetTable["assets/game/ui/ghost.txt"] = {"game/ui"};
    // The table entry added above leads to game/ui, which loads, but the bundle was built without
    // this asset. The search gets past the table and fails in the bundle, hence another message
    // than for None.txt.
    ObjectPromise missing = manager->LoadAssetPromise("", "Assets/Game/UI/Ghost.txt");
    ASSERT_TRUE(Settled(missing));
    ASSERT_TRUE(missing.IsRejected());
    EXPECT_EQ(Why(missing), "can NOT find asset in its bundle:assets/game/ui/ghost.txt");

}

TEST_F(PromiseLoadTest, AMissingDependencyFallsBackToTheBundleAlone) {
    fs::remove(LiveFile("game/common"));
    fs::remove(ShippedFile("game/common"));
    ObjectPromise p = manager->LoadAssetPromise("", "Assets/Game/UI/a.txt");
    // Checked without stepping, so the fallback to the bundle alone also happens inside the call.
    ASSERT_TRUE(p.IsResolved()) << Why(p);
    EXPECT_EQ(Text(p), "text of Assets/Game/UI/a.txt");
}

TEST_F(PromiseLoadTest, TheRetryPrompt) {
    const std::string uiBytes = PackageTestFolders::Read(LiveFile("game/ui"));
    RemoveUiBundle();
    struct Case {
        const char* label;
        std::optional<bool> answer; // none: never answered
        bool restoreFirst;
        std::string rejection; // the start of it; empty: resolved
    };
    // The case that restores the file has to come last: after it game/ui is at hand again and no
    // preload would fail, so no prompt would come.
    const std::vector<Case> cases = {
        {"declined", false, false, "retry declined, can NOT load asset:assets/game/ui/a.txt\n"},
        {"unanswered", std::nullopt, false, "retry unanswered, can NOT load asset:assets/game/ui/a.txt\n"},
        {"retried after the file came back", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<RetryAnswer> asked;
        // Each case waits on its own list, so the prompt passed to a call has to be the one asked,
        // even when an earlier call passed another.
        ObjectPromise p = manager->LoadAssetPromise("", "Assets/Game/UI/a.txt",
                                                    [&](RetryAnswer answer) { asked.push_back(std::move(answer)); });
        // The prompt comes after the preload has failed, and the promise stays open while it waits
        // for the answer.
        ASSERT_TRUE(StepUntil([&] { return !asked.empty(); }));
        EXPECT_TRUE(p.IsPending());
        // The file has to be back before the answer, since a yes starts the retry that reads it.
        if (c.restoreFirst) test_support::WriteFile(LiveFile("game/ui"), uiBytes);
        if (c.answer) asked.front()(*c.answer);
        // 2500 frames of 1/60 s are about 41.7 simulated seconds; the unanswered prompt has to
        // give up within them.
        ASSERT_TRUE(StepUntil([&] { return !p.IsPending(); }, 2500)) << "settles within the answer's time";
        EXPECT_EQ(asked.size(), 1u);
        if (c.rejection.empty()) {
            ASSERT_TRUE(p.IsResolved()) << Why(p);
            EXPECT_EQ(Text(p), "text of Assets/Game/UI/a.txt");
        } else {
            ASSERT_TRUE(p.IsRejected());
            // Just the start is compared, as more text follows the line break.
            EXPECT_EQ(Why(p).rfind(c.rejection, 0), 0u) << Why(p);
        }
        // A late or second answer changes nothing.
        asked.front()(true);
        EXPECT_EQ(p.IsResolved(), c.rejection.empty());
    }
}

TEST_F(PromiseLoadTest, TheFirstPromptPassedBecomesTheManagersPromptForGood) {
    EXPECT_FALSE(SubGameBundleManager::OnClickRetry());
    int first = 0, second = 0;
    // The asset is at hand in these calls, so no prompt is asked by them; passing one is enough to
    // set it.
    manager->LoadAssetPromise("", "Assets/Game/UI/a.txt");
    EXPECT_FALSE(SubGameBundleManager::OnClickRetry()) << "no prompt passed, none set";
    manager->LoadAssetPromise("", "Assets/Game/UI/a.txt", [&](RetryAnswer) { ++first; });
    manager->LoadAssetPromise("", "Assets/Game/UI/a.txt", [&](RetryAnswer) { ++second; });
    ASSERT_TRUE(SubGameBundleManager::OnClickRetry());
    // Called by hand with an answer that does nothing, to see which of the two counters moves.
    SubGameBundleManager::OnClickRetry()([](bool) {});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(BundleManager::OnClickRetry()) << "one prompt per manager type";
}

TEST_F(PromiseLoadTest, ABundlePromiseLoadsFromDiskOrPreloadsWithDependencies) {
    auto fromDisk = manager->LoadBundlePromise("game/ui");
    ASSERT_TRUE(fromDisk.IsResolved());
    // The promise holds a pointer to the shared pointer, so this checks that the bundle itself is
    // not null.
    EXPECT_TRUE(*fromDisk.value());

    // Files and cache entry both have to go, or the second call would find the bundle without a
    // preload.
    RemoveUiBundle();
    (*SubGameBundleManager::Fields().bundleDic).erase("game/ui");
    auto preloaded = manager->LoadBundlePromise("game/ui");
    ASSERT_TRUE(StepUntil([&] { return !preloaded.IsPending(); }));
    // game/ui itself cannot be fetched, so the promise is rejected although its dependency
    // arrived.
    ASSERT_TRUE(preloaded.IsRejected());
    EXPECT_TRUE(Cached("game/common")) << "its dependency was preloaded first";
}

TEST_F(PromiseLoadTest, ALaunchThatStopsItsPreloadOrItsPromptStillSettlesThePromise) {
    RemoveUiBundle();
    ObjectPromise p = manager->LoadAssetPromise("", "Assets/Game/UI/a.txt");
    // No frame has been stepped since the call, so the relaunch below meets the preload in the
    // middle of its work.
    ASSERT_TRUE(p.IsPending()); // the preload runs
    ASSERT_TRUE(SubGameBundleManager::Relaunch("Game")); // stops every routine of the manager
    ASSERT_TRUE(Settled(p));
    ASSERT_TRUE(p.IsRejected());
    // A stopped routine reports no error of its own, so the promise is rejected with a message
    // that names the bundle.
    EXPECT_EQ(Why(p), "preload stopped: game/ui");

    // The manager has to be ready again, or the next call would be rejected at once and never
    // reach its prompt.
    ASSERT_TRUE(StepUntil([] { return SubGameBundleManager::IsReady(); }));
    RemoveUiBundle(); // the launch installed it again
    std::vector<RetryAnswer> asked;
    ObjectPromise prompted = manager->LoadAssetPromise("", "Assets/Game/UI/a.txt",
                                                       [&](RetryAnswer answer) { asked.push_back(std::move(answer)); });
    ASSERT_TRUE(StepUntil([&] { return !asked.empty(); }));
    // This time the preload has already failed and it is the wait for the answer that gets
    // stopped.
    ASSERT_TRUE(SubGameBundleManager::Relaunch("game2"));
    // 5 frames are less than a tenth of a simulated second, so the rejection has to come from the
    // stop and not from the time limit.
    ASSERT_TRUE(StepUntil([&] { return !prompted.IsPending(); }, 5)) << "well before the answer's time is up";
    EXPECT_EQ(Why(prompted).rfind("retry unanswered, can NOT load asset:assets/game/ui/a.txt", 0), 0u) << Why(prompted);
    asked.front()(true); // too late: nothing happens
    EXPECT_TRUE(prompted.IsRejected());
}

} // namespace
