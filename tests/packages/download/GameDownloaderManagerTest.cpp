// The download queue on the simulated clock. Updates without an address hook fail within a frame or two
// (PreprocessError), which is all the queue needs: a finished update counts as running until a pass removes
// it. The one case that needs an update in flight holds it at its manifest on a port that never answers.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "packages/download/GameDownloader.h"
#include "packages/download/GameDownloaderManager.h"
#include "packages/layout/Common.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/packages/download/SilentListener.h"
#include "tests/support/WaitLimit.h"

namespace {

using State = GameDownloader::emState;
using package_test::PackageTestFolders;

const std::string NO_SERVER = "http://127.0.0.1:1/";

class GameDownloaderManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue = GameDownloaderManager::Instance();
        ASSERT_TRUE(queue);
        queue->OnUpdate.Add([this](GameDownloader* d) { updates.emplace_back(d->gameObject()->name, d->CurrentState()); });
        queue->OnDone.Add([this](GameDownloader* d) { dones.push_back(d->gameObject()->name); });
        queue->OnError.Add([this](GameDownloader* d, emErrorCode code, const std::string& message) {
            errors.emplace_back(d->gameObject()->name, code, message);
        });
    }

    // Advances the simulated clock by whole frames of 1/60 s.
    void StepSeconds(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) folders.Runtime().Step(1.0f / 60);
    }
    // Frames that do not move the clock, until the condition holds; for work on real threads and sockets.
    bool StepWithoutTimeUntil(const std::function<bool()>& condition) {
        auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            folders.Runtime().Step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool Started(const std::string& name) const {
        GameDownloader* d = queue->GetDownloader(name);
        return d && d->CurrentState() != State::None;
    }
    // How many runs of the package began (entries into VerifyURL).
    int Runs(const std::string& name) const {
        int runs = 0;
        State last = State::None;
        for (const auto& [who, state] : updates) {
            if (who != name) continue;
            if (state == State::VerifyURL && last != State::VerifyURL) ++runs;
            last = state;
        }
        return runs;
    }
    std::vector<State> StatesOf(const std::string& name) const {
        std::vector<State> states;
        for (const auto& [who, state] : updates)
            if (who == name && (states.empty() || states.back() != state)) states.push_back(state);
        return states;
    }

    // Declared before the run: ending the run destroys the queue, which cancels its downloaders, whose events
    // still reach these.
    std::vector<std::pair<std::string, State>> updates;
    std::vector<std::string> dones;
    std::vector<std::tuple<std::string, emErrorCode, std::string>> errors;
    test_support::LogCapture log; // outlives the run: downloads still ending may log
    PackageTestFolders folders;
    GameDownloaderManager* queue = nullptr;
};

TEST_F(GameDownloaderManagerTest, TheFirstRequestStartsAtTheSecondPassOneSecondLater) {
    queue->StartDownload(NO_SERVER, "game");
    GameDownloader* downloader = queue->GetDownloader("game");
    ASSERT_TRUE(downloader);
    EXPECT_TRUE(queue->IsRunning());
    EXPECT_EQ(downloader->gameObject()->parent(), queue->gameObject());
    StepSeconds(0.5);
    EXPECT_FALSE(Started("game"));
    EXPECT_EQ(queue->QueuedCount(), 1u);
    StepSeconds(1.0);
    ASSERT_TRUE(Started("game"));
    EXPECT_TRUE(downloader->IsDownload());
    EXPECT_TRUE(downloader->IsDone());
    EXPECT_EQ(downloader->ErrorCode(), emErrorCode::PreprocessError);
    EXPECT_EQ(queue->DownloadingCount(), 1); // finished, and still counted until a pass removes it

    // The next pass removes the finished downloader and destroys its object; the one after stops the loop.
    StepSeconds(1.0);
    EXPECT_EQ(queue->GetDownloader("game"), nullptr);
    EXPECT_EQ(queue->DownloadingCount(), 0);
    EXPECT_EQ(engine::SceneObject::Find("game"), nullptr);
    StepSeconds(1.0);
    EXPECT_FALSE(queue->IsRunning());
}

TEST_F(GameDownloaderManagerTest, SevenRequestsStartFiveThenOneMorePerRemovedUpdate) {
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) names.push_back("p" + std::to_string(i));
    for (const auto& name : names) queue->StartDownload(std::vector<std::string>{NO_SERVER}, name);

    StepSeconds(1.5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Started(names[i])) << names[i];
    EXPECT_FALSE(Started("p5"));
    EXPECT_FALSE(Started("p6"));
    EXPECT_EQ(queue->DownloadingCount(), 5);

    StepSeconds(1.0); // removes p0, starts p5 in its place
    EXPECT_EQ(queue->GetDownloader("p0"), nullptr);
    EXPECT_TRUE(queue->GetDownloader("p1"));
    EXPECT_TRUE(Started("p5"));
    EXPECT_FALSE(Started("p6"));

    StepSeconds(1.0); // removes p1, starts p6
    EXPECT_EQ(queue->GetDownloader("p1"), nullptr);
    EXPECT_TRUE(Started("p6"));
    EXPECT_EQ(queue->DownloadingCount(), 5);

    StepSeconds(8.0);
    EXPECT_FALSE(queue->IsRunning());
    for (const auto& name : names) EXPECT_EQ(queue->GetDownloader(name), nullptr) << name;
    EXPECT_EQ(dones.size(), names.size()); // one end per run, nothing cancelled
}

struct SameSecondCase {
    const char* label;
    const char* first;
    const char* second;
};

class SameSecondTest : public GameDownloaderManagerTest, public ::testing::WithParamInterface<SameSecondCase> {};

TEST_P(SameSecondTest, ASecondRequestCancelsTheIdleDownloaderAndOnlyOneRunStarts) {
    const SameSecondCase& c = GetParam();
    queue->StartDownload(NO_SERVER, c.first);
    GameDownloader* downloader = queue->GetDownloader(c.first);
    queue->StartDownload(NO_SERVER, c.second);
    EXPECT_EQ(queue->GetDownloader(c.second), downloader); // one downloader, under the lower-cased name
    EXPECT_EQ(queue->GetDownloader("game"), downloader);
    EXPECT_EQ(StatesOf(c.first), (std::vector<State>{State::Cancel}));
    EXPECT_EQ(dones.size(), 1u);
    EXPECT_FALSE(downloader->IsDone()); // cleared again for the queued requests

    StepSeconds(1.5);
    EXPECT_EQ(Runs(c.first), 1);
    EXPECT_EQ(dones.size(), 2u);
    EXPECT_EQ(downloader->CurrentState(), State::Failed);
    EXPECT_EQ(downloader->GamePackName(), c.first); // the first request ran, the second was dropped
}

const SameSecondCase SAME_SECOND_CASES[] = {
    {"SameName", "game", "game"},
    {"NamesDifferingInCase", "Game", "GAME"},
};
INSTANTIATE_TEST_SUITE_P(GameDownloaderManager, SameSecondTest, ::testing::ValuesIn(SAME_SECOND_CASES),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(GameDownloaderManagerTest, ACancelBeforeThePassDropsTheQueuedRequest) {
    queue->StartDownload(NO_SERVER, "game");
    queue->CancelDownload("GAME");
    EXPECT_EQ(updates.size(), 2u); // both Cancel: once from taking the downloader, once from the cancel itself
    EXPECT_EQ(StatesOf("game"), (std::vector<State>{State::Cancel}));
    EXPECT_EQ(dones.size(), 2u);
    StepSeconds(1.5);
    EXPECT_EQ(Runs("game"), 0);
    EXPECT_EQ(queue->GetDownloader("game"), nullptr); // done, so the pass removed it
    EXPECT_EQ(queue->QueuedCount(), 0u);
}

TEST_F(GameDownloaderManagerTest, ACancelForANameNeverRequestedMakesADownloaderThatALaterPassRemoves) {
    queue->StartDownload(NO_SERVER, "game");
    queue->CancelDownload("Ghost");
    GameDownloader* ghost = queue->GetDownloader("ghost");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->gameObject()->name, "Ghost");
    EXPECT_EQ(StatesOf("Ghost"), (std::vector<State>{State::Cancel}));
    EXPECT_EQ(dones, (std::vector<std::string>{"Ghost"}));
    StepSeconds(1.5);
    EXPECT_EQ(queue->GetDownloader("ghost"), nullptr);
    EXPECT_TRUE(Started("game")); // the loop went on
}

TEST_F(GameDownloaderManagerTest, AbortAndResetGoThroughTheDownloaderOfTheName) {
    queue->AbortDownload("game");
    // Taking the existing downloader does not cancel a new one; the abort is reported.
    EXPECT_EQ(StatesOf("game"), (std::vector<State>{State::Abort}));
    queue->AbortDownload("Game");
    EXPECT_EQ(StatesOf("game"), (std::vector<State>{State::Abort, State::Cancel, State::Abort}));
    queue->Reset("GAME");
    GameDownloader* downloader = queue->GetDownloader("game");
    ASSERT_TRUE(downloader);
    EXPECT_EQ(downloader->CurrentState(), State::None);
    EXPECT_FALSE(downloader->IsDone());
    EXPECT_FALSE(queue->IsRunning()); // none of them queues anything
}

TEST_F(GameDownloaderManagerTest, SizeChecksStartAsTasksButDoNotCount) {
    for (int i = 0; i < 6; ++i) queue->StartCheckDownloadSize(NO_SERVER, "p" + std::to_string(i));
    StepSeconds(1.5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Started("p" + std::to_string(i)));
    EXPECT_FALSE(Started("p5"));
    EXPECT_EQ(queue->DownloadingCount(), 0);
    StepSeconds(1.0);
    EXPECT_TRUE(Started("p5")); // five free places again, though four finished checks are still listed
    StepSeconds(1.0);
    EXPECT_FALSE(queue->IsRunning()); // no update ran, the queue is empty: the loop stopped
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(queue->GetDownloader("p" + std::to_string(i)));

    // The next request restarts the loop, which removes them one per pass.
    queue->StartDownload(NO_SERVER, "game");
    StepSeconds(2.5);
    EXPECT_EQ(queue->GetDownloader("p2"), nullptr);
    EXPECT_EQ(queue->GetDownloader("p3"), nullptr);
    EXPECT_TRUE(queue->GetDownloader("p4"));
}

TEST_F(GameDownloaderManagerTest, TheDownloadersEventsReachTheQueuesEvents) {
    Common::GetBundleDownloadURLBySubGameFunc() = [](const std::string& url, const std::string& name) {
        return url + name + "/";
    };
    queue->StartDownload(std::vector<std::string>{}, "game");
    StepSeconds(1.5);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_tuple(std::string("game"), emErrorCode::InvalidURL, std::string("Empty URL")));
    EXPECT_EQ(StatesOf("game").front(), State::VerifyURL);
    EXPECT_EQ(StatesOf("game").back(), State::Failed);
    EXPECT_EQ(dones, (std::vector<std::string>{"game"}));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "InvalidURL - Empty URL"));
}

TEST_F(GameDownloaderManagerTest, ANewRequestForARunningUpdateCancelsItAndStartsAFreshRun) {
    download_test::SilentListener silent; // the manifest never comes
    ASSERT_TRUE(silent.Ok());
    Common::GetBundleDownloadURLBySubGameFunc() = [](const std::string& url, const std::string& name) {
        return url + name + "/";
    };
    const std::string base = silent.BaseUrl() + "/";
    queue->StartDownload(base, "game");
    StepSeconds(1.0);
    GameDownloader* downloader = queue->GetDownloader("game");
    ASSERT_TRUE(downloader);
    ASSERT_TRUE(StepWithoutTimeUntil([&] { return downloader->CurrentState() == State::DownloadManifeset; }));

    queue->StartDownload(base, "game");
    EXPECT_EQ(StatesOf("game").back(), State::Cancel);
    EXPECT_EQ(dones.size(), 1u);
    EXPECT_EQ(downloader->CurrentState(), State::None);
    EXPECT_FALSE(downloader->IsDownload()); // cleared: no longer counted

    StepSeconds(1.0);
    ASSERT_TRUE(StepWithoutTimeUntil([&] { return downloader->CurrentState() == State::DownloadManifeset; }));
    EXPECT_EQ(Runs("game"), 2);
    EXPECT_EQ(queue->GetDownloader("game"), downloader);
}

// A request made in the one frame between the loop's last pass and its end is still served.
TEST_F(GameDownloaderManagerTest, ARequestInTheLoopsLastFrameIsNotStranded) {
    queue->StartDownload(NO_SERVER, "first");
    int frames = 0;
    while (queue->GetDownloader("first") && frames++ < 600) folders.Runtime().Step(1.0f / 60);
    ASSERT_EQ(queue->GetDownloader("first"), nullptr); // the pass that removed it found nothing else to do
    ASSERT_TRUE(queue->IsRunning());                   // and ends the loop after this frame
    queue->StartDownload(NO_SERVER, "second");
    folders.Runtime().Step(1.0f / 60); // the loop goes on with a pass instead of ending
    EXPECT_TRUE(Started("second"));
    EXPECT_TRUE(queue->IsRunning());
    StepSeconds(3.0);
    EXPECT_EQ(queue->GetDownloader("second"), nullptr);
    EXPECT_FALSE(queue->IsRunning());
}

TEST_F(GameDownloaderManagerTest, DestroyingTheQueueCancelsEveryDownloader) {
    queue->StartDownload(NO_SERVER, "a");
    queue->StartDownload(NO_SERVER, "b");
    std::vector<std::string> cancelled;
    for (const char* name : {"a", "b"})
        queue->GetDownloader(name)->OnDone.Add([&cancelled](GameDownloader* d) {
            if (d->CurrentState() == State::Cancel) cancelled.push_back(d->gameObject()->name);
        });
    queue->DestroySelf();
    folders.Runtime().Step(1.0f / 60);
    EXPECT_EQ(cancelled, (std::vector<std::string>{"a", "b"}));
}

} // namespace
