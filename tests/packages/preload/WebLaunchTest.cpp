/*
 * Runs two coroutines of the manager, the launch and the network check, and judges them by the
 * state they leave, the prompts they raise and the lines they log. The launch tests first wipe the
 * static launch state, then start the coroutine and step the simulated clock until it ends or a
 * limit is reached. The retry handler is the control point: a test answers true, answers false,
 * keeps the reply for later or installs no handler. Launch state and retry handler are static, so
 * what one run leaves is still there for the next run in the same test.
 */
#include <gtest/gtest.h>

#include "tests/packages/preload/PreloadFixture.h"

namespace {

using namespace preload_test;
using RetryAnswer = SubGameBundleManager::RetryAnswer;

// The launch through web requests, run on a manager whose file launch has been undone.
class WebLaunchTest : public PreloadFixture {
protected:
    // Wipes the results of an earlier launch, so what a test reads afterwards was set by the run
    // it starts. The error code is left alone; a test that checks it must reset it too.
    void Forget(const std::string& package) {
        PackageManagerState& s = SubGameBundleManager::Fields();
        s.GamePackName = package;
        s.MainManifest.reset();
        s.ResourcesManifest.reset();
        s.IsReady = false;
        s.Version = 0;
    }
    // True says that the coroutine ended within the limit, not that the launch succeeded; callers
    // check IsReady themselves.
    bool Launch() {
        auto handle = manager->StartRoutine(manager->PreloadInitialFiles());
        return StepUntil([&] { return handle.IsDone(); }, 2500);
    }
};

TEST_F(WebLaunchTest, ReadsBothManifestsAndIsReady) {
    Forget("game");
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(SubGameBundleManager::IsReady());
    EXPECT_TRUE(SubGameBundleManager::Fields().MainManifest);
    EXPECT_EQ(SubGameBundleManager::Version(), 5u);
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "----> " + LivePath("ResourcesManifest.cfg")));
    // The manifest bundle was unloaded and left out of the cache: a second run reads it again.
    EXPECT_FALSE(Cached("AssetBundle"));
    // Without this the readiness left by the first run would satisfy the last check.
    Forget("game");
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(SubGameBundleManager::IsReady());
}

TEST_F(WebLaunchTest, GivesUpAfterADeclinedOrUnansweredPromptLeavingTheManagerFailed) {
    struct Case {
        const char* label;
        std::string package;  // "ghost" has no files; "game" without its resources manifest
        std::optional<bool> answer;
        emErrorCode code;
        const char* line;
    };
    // Gone for the whole table: "game" gets past its main manifest and fails on this file, while
    // "ghost" already fails at the first step.
    fs::remove(folders.LivePackage("game") / "ResourcesManifest.cfg");
    const std::vector<Case> cases = {
        {"no main manifest, declined", "ghost", false, emErrorCode::LoadMainManifestFailed, "Not Main Bundle Loaded"},
        {"no main manifest, unanswered", "ghost", std::nullopt, emErrorCode::LoadMainManifestFailed,
         "Not Main Bundle Loaded"},
        {"no resources manifest, declined", "game", false, emErrorCode::LoadResourcesManiFestFailed,
         "Not ResourcesManifest Loaded"},
        {"no resources manifest, unanswered", "game", std::nullopt, emErrorCode::LoadResourcesManiFestFailed,
         "Not ResourcesManifest Loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Forget(c.package);
        // Neighbouring cases expect the same code, so a leftover would let the second one pass
        // without a failure of its own.
        SubGameBundleManager::SetErrorCode(emErrorCode::None);
        int asked = 0;
        std::optional<bool> answer = c.answer;
        SubGameBundleManager::OnClickRetry() = [&asked, answer](RetryAnswer reply) {
            ++asked;
            // With no answer the reply is dropped uncalled, and the launch has to end by itself
            // within the limit.
            if (answer) reply(*answer);
        };
        ASSERT_TRUE(Launch()) << "the launch ends";
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(SubGameBundleManager::ErrorCode(), c.code);
        EXPECT_TRUE(SubGameBundleManager::WaitForLaunch());
        EXPECT_FALSE(SubGameBundleManager::IsReady());
        EXPECT_TRUE(log.HasLine(engine::LogType::Error, c.line));
    }
}

TEST_F(WebLaunchTest, ARetriedPromptReadsTheFileThatCameBack) {
    const fs::path manifest = folders.LivePackage("game") / "ResourcesManifest.cfg";
    const std::string bytes = PackageTestFolders::Read(manifest);
    fs::remove(manifest);
    Forget("game");
    SubGameBundleManager::OnClickRetry() = [&](RetryAnswer reply) {
        // The file must be back before the reply, because the reply is what lets the launch read
        // again.
        test_support::WriteFile(manifest, bytes);
        reply(true);
    };
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(SubGameBundleManager::IsReady());
}

TEST_F(WebLaunchTest, CheckNetworkEndsWhenReachableOrGivenUp) {
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    std::vector<RetryAnswer> asked;
    // Replies are stored instead of called, so the test decides when a prompt is answered.
    SubGameBundleManager::OnClickRetry() = [&](RetryAnswer reply) { asked.push_back(std::move(reply)); };
    auto handle = manager->StartRoutine(manager->CheckNetwork());
    // No step has run yet: the first prompt is raised inside StartRoutine.
    ASSERT_EQ(asked.size(), 1u);
    Step();
    EXPECT_FALSE(handle.IsDone());
    asked.front()(true); // still unreachable: asked again
    ASSERT_TRUE(StepUntil([&] { return asked.size() == 2; }, 10));
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "Clicked: True"));
    // Set before the reply; in the other order the check could find the network still down and ask
    // a third time.
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    asked.back()(true);
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }, 10));

    // Declined, or with nobody to ask: it ends as well.
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    handle = manager->StartRoutine(manager->CheckNetwork());
    // This is the third stored reply, pushed while the coroutine was being started.
    asked.back()(false);
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }, 10));
    SubGameBundleManager::OnClickRetry() = nullptr;
    handle = manager->StartRoutine(manager->CheckNetwork());
    // Nobody can answer here, so the end comes by itself and gets a far larger limit than the
    // answered cases.
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }, 2000));
}

} // namespace
