// The named-package downloader: the main app's bundles missing from its live folder are fetched from a local
// server into the named folder, through the states VerifyURL, DownloadBundle, then Completed or Failed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "packages/download/PackageDownloader.h"
#include "packages/manager/BundleManager.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/packages/download/SilentListener.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

namespace fs = std::filesystem;
using State = PackageDownloader::emState;
using package_test::PackageTestFolders;

// Every test runs against a real folder tree, a real server on the loopback and a downloader that
// advances only as the test steps the runtime. Two callbacks record what the downloader reports,
// so a test can check the path a run took and not just where it stopped.
class PackageDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders.Build("mainapp", 2, {{"mainapp/ui", {"Assets/MainApp/UI/a.prefab"}, "ui"},
                                                 {"mainapp/art", {"Assets/MainApp/Art/b.prefab"}, "art"},
                                                 {"mainapp/snd", {"Assets/MainApp/Snd/c.prefab"}, "snd"}})
                        .ok);
        // The server holds the package's bundles under "AssetBundle/", as the address builder expects.
        for (const char* bundle : {"mainapp/ui", "mainapp/art", "mainapp/snd"}) {
            // Bundle names hold a slash, so "mainapp/ui" needs the folder AssetBundle/mainapp
            // before the copy; later rounds find it there already, which create_directories
            // accepts.
            fs::create_directories((served.Path() / "AssetBundle" / bundle).parent_path());
            fs::copy_file(folders.ShippedPackage("mainapp") / bundle, served.Path() / "AssetBundle" / bundle);
        }
        ASSERT_TRUE(server.Start());
        downloader = engine::SceneObject::Create("package downloader")->AddComponent<PackageDownloader>();
        // Updates that repeat the last state are dropped: VerifyURL, DownloadBundle,
        // DownloadBundle, Completed is stored as three entries. The list is never cleared here, so
        // a second run in one test appends to it.
        downloader->OnUpdate.Add([this](PackageDownloader* d) {
            if (states.empty() || states.back() != d->CurrentState()) states.push_back(d->CurrentState());
        });
        // A count rather than a flag, so that a run which reports its end twice shows up as 2.
        downloader->OnDone.Add([this](PackageDownloader*) { ++dones; });
    }
    void TearDown() override { server.Stop(); }

    // Steps at most 600 frames of 1/60 s, ten seconds of game time. The end of the wait alone does
    // not prove success, so the answer comes from IsReady().
    bool LaunchMainApp() {
        BundleManager::Instance();
        for (int i = 0; i < 600 && !BundleManager::WaitForLaunch(); ++i) folders.Runtime().Step(1.0f / 60);
        return BundleManager::IsReady();
    }
    // Frames until the run ends; the bundles come over a real socket.
    bool RunToEnd() {
        return test_support::StepUntil(folders.Runtime(), [&] { return downloader->IsDone(); });
    }
    // Deleting a file at this path is how the tests make a bundle count as missing.
    fs::path LiveMainApp(const std::string& bundle) const { return folders.LivePackage("mainapp") / bundle; }
    // Named("Named", "mainapp/art") gives AssetBundle/Named/mainapp/art under the persistent
    // folder, apart from the live copy.
    fs::path Named(const std::string& folder, const std::string& bundle) const {
        return folders.Persistent() / "AssetBundle" / folder / bundle;
    }

    std::vector<State> states; // outlive the run, whose end destroys the downloader
    int dones = 0;
    test_support::LogCapture log; // outlives the run: downloads still ending may log
    PackageTestFolders folders;
    test_support::TempFolder served{"package server"};
    // Declared after the folder it serves, so it is built from an existing path and destroyed
    // before that folder.
    testserver::TestServer server{served.Path()};
    PackageDownloader* downloader = nullptr;
};

// No launch happens here, so the call must return false and leave no trace: the state stays None
// and no update is recorded.
TEST_F(PackageDownloaderTest, StartIsRefusedUntilTheMainAppManagerIsReady) {
    EXPECT_FALSE(downloader->StartDownload({server.BaseUrl()}, {"Named"}));
    EXPECT_EQ(downloader->CurrentState(), State::None);
    EXPECT_TRUE(states.empty());
}

TEST_F(PackageDownloaderTest, TheMissingBundlesArriveInTheNamedFolder) {
    ASSERT_TRUE(LaunchMainApp());
    // Deleted after the launch, so the manager is ready while two of its three bundles are absent
    // from disk.
    fs::remove(LiveMainApp("mainapp/art"));
    fs::remove(LiveMainApp("mainapp/snd"));
    ASSERT_TRUE(downloader->StartDownload({server.BaseUrl()}, {"Named"}));
    EXPECT_FALSE(downloader->StartDownload({server.BaseUrl()}, {"Named"})); // a run is in progress
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(states, (std::vector<State>{State::VerifyURL, State::DownloadBundle, State::Completed}));
    EXPECT_EQ(dones, 1);
    EXPECT_FALSE(downloader->IsFailed());
    EXPECT_EQ(downloader->CurrentURL(), server.BaseUrl() + "/AssetBundle/");
    // The served file was copied from the shipped package in SetUp, so equal contents mean the
    // download arrived whole.
    EXPECT_EQ(PackageTestFolders::Read(Named("Named", "mainapp/art")),
              PackageTestFolders::Read(folders.ShippedPackage("mainapp") / "mainapp/art"));
    EXPECT_TRUE(fs::exists(Named("Named", "mainapp/snd")));
    EXPECT_FALSE(fs::exists(Named("Named", "mainapp/ui"))); // present in the live folder: not fetched
    EXPECT_TRUE(server.RequestsTo("/AssetBundle/mainapp/ui").empty());
    EXPECT_LE(downloader->CurrentStateCompleteValue(), downloader->CurrentStateTotalValue()); // the last poll's

    // Once done it can run again; the live folder still lacks the two bundles, so they are fetched again.
    ASSERT_TRUE(downloader->StartDownload({server.BaseUrl()}, {"Named"}));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(downloader->CurrentState(), State::Completed);
}

// All three bundles are still live, so the run must reach Completed without contacting the server
// at all.
TEST_F(PackageDownloaderTest, NothingMissingCompletesWithoutARequest) {
    ASSERT_TRUE(LaunchMainApp());
    ASSERT_TRUE(downloader->StartDownload({server.BaseUrl()}, {"Named"}));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(downloader->CurrentState(), State::Completed);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// One row of the failure table: what the run is given, and the error code and log text it must end
// with.
struct FailureCase {
    const char* label;
    std::vector<std::string> urls; // "<server>" stands for the local server's address
    std::vector<std::string> names;
    int status; // the server's answer for the missing bundle; 0: the file
    emErrorCode code;
    const char* logged;
};

class PackageDownloaderFailureTest : public PackageDownloaderTest,
                                     public ::testing::WithParamInterface<FailureCase> {};

// Bad input is not refused by StartDownload, which returns true even for an empty address list;
// the error comes out through the run itself. One bundle is deleted in every row so that the 404
// row has something to request.
TEST_P(PackageDownloaderFailureTest, AFailedStageEndsTheRunFailed) {
    const FailureCase& c = GetParam();
    ASSERT_TRUE(LaunchMainApp());
    fs::remove(LiveMainApp("mainapp/art"));
    // The fault is set on the exact path of the deleted bundle and before the run starts; a status
    // of 0 leaves the server answering normally.
    if (c.status) server.SetFault("/AssetBundle/mainapp/art", testserver::TestFault{.status = c.status});
    std::vector<std::string> urls;
    // The table is built before any fixture's server exists, so the address can only be filled in
    // here.
    for (const auto& u : c.urls) urls.push_back(u == "<server>" ? server.BaseUrl() : u);
    ASSERT_TRUE(downloader->StartDownload(urls, c.names));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(downloader->ErrorCode(), c.code);
    EXPECT_EQ(downloader->CurrentState(), State::Failed);
    EXPECT_EQ(states.back(), State::Failed);
    EXPECT_EQ(dones, 1);
    EXPECT_TRUE(log.Has(engine::LogType::Error, c.logged)) << c.logged;
    // Matters for "../../outside": joined to the AssetBundle folder it would climb out of the
    // persistent folder. The other rows pass this check trivially.
    EXPECT_FALSE(fs::exists(folders.Root() / "outside"));
}

// The first four rows fail on their addresses or names and leave the server alone; only the last
// has valid input and fails on the server's answer.
const FailureCase FAILURE_CASES[] = {
    {"NoAddress", {}, {"Named"}, 0, emErrorCode::InvalidURL, "InvalidURL"},
    {"NoPackageName", {"<server>"}, {}, 0, emErrorCode::InvalidPackageName, "InvalidPackageName"},
    {"NameLeavingThePackageRoot", {"<server>"}, {"../../outside"}, 0, emErrorCode::InvalidPackageName,
     "InvalidPackageName"},
    {"NameWithASlash", {"<server>"}, {"a/b"}, 0, emErrorCode::InvalidPackageName, "InvalidPackageName"},
    {"BundleNotFound", {"<server>"}, {"Named"}, 404, emErrorCode::DownloadBundleFailed, "DownloadBundleFailed"},
};
// The label becomes part of the test's name, so labels must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(PackageDownloader, PackageDownloaderFailureTest, ::testing::ValuesIn(FAILURE_CASES),
                         [](const auto& info) { return std::string(info.param.label); });

// Both ways of stopping are tried on the same downloader, which also shows that a stopped run does
// not block the next StartDownload.
TEST_F(PackageDownloaderTest, CancelAndAbortEndTheRunInTheirState) {
    ASSERT_TRUE(LaunchMainApp());
    fs::remove(LiveMainApp("mainapp/art"));
    // The normal server could finish the bundle before the stop arrives; with no answer the run is
    // held in DownloadBundle.
    download_test::SilentListener silent; // the bundle never comes
    ASSERT_TRUE(silent.Ok());
    for (State end : {State::Cancel, State::Abort}) {
        // Both records carry over from the round before, so without this reset the second round
        // would count two ends.
        states.clear();
        dones = 0;
        ASSERT_TRUE(downloader->StartDownload({silent.BaseUrl()}, {"Named"}));
        // The result of the wait is ignored because the next line asserts the state, which also
        // catches a wait that ran out.
        test_support::StepUntil(folders.Runtime(), [&] { return downloader->CurrentState() == State::DownloadBundle; });
        ASSERT_EQ(downloader->CurrentState(), State::DownloadBundle);
        if (end == State::Cancel)
            downloader->CancelDownload();
        else
            downloader->AbortDownload();
        // No frame is stepped between the stop and these checks, so the state change and the
        // OnDone call must happen inside CancelDownload or AbortDownload.
        EXPECT_EQ(downloader->CurrentState(), end);
        EXPECT_TRUE(downloader->IsDone());
        EXPECT_EQ(dones, 1);
        // Ten more frames give anything left of the run a chance to overwrite the state or report
        // a second end.
        for (int i = 0; i < 10; ++i) folders.Runtime().Step(1.0f / 60);
        EXPECT_EQ(downloader->CurrentState(), end); // the stopped routine reports nothing more
        EXPECT_EQ(dones, 1);
    }
    // A stopped run keeps its end state until Reset, which brings back None and makes IsDone()
    // false again.
    downloader->Reset();
    EXPECT_EQ(downloader->CurrentState(), State::None);
    EXPECT_FALSE(downloader->IsDone());
}

} // namespace
