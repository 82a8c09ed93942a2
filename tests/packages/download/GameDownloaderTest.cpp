/*
 * Runs package updates against a local server and checks what they leave on disk. A test builds
 * the shipped and served packages, starts a downloader and steps the runtime until it is done,
 * while the fixture's event handlers record states, progress and errors. Bundles arrive in a
 * staging folder and are then copied into the live one. The rule behind the checks on failed,
 * cancelled and killed runs is that the live package is whole: version 1 up to the bundle stage,
 * version 2 once the copy stage has begun and been finished.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineClasses.h"
#include "packages/download/GameDownloader.h"
#include "packages/layout/Common.h"
#include "packages/manager/SubGameBundleManager.h"
#include "packages/records/DownloadCache.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/packages/download/UpdateTestSupport.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

namespace fs = std::filesystem;
using update_test::IsWhole;
using update_test::StepUntil;
using update_test::Version;
using package_test::BundleSpec;
using package_test::PackageTestFolders;
using State = GameDownloader::emState;

// Two tags of one length give contents of equal size: Bytes('u', "1") and Bytes('u', "2") both
// have 4001 bytes. A changed bundle therefore differs in its content but not in its size.
std::string Bytes(char c, const std::string& tag) { return std::string(4000, c) + tag; }

// Version 1: ui, lua, old, same. Version 2 changes ui, keeps lua and same, drops old and adds new.
std::vector<BundleSpec> Version1() {
    return {{"game/ui", {"Assets/Game/UI/a.prefab"}, Bytes('u', "1")},
            {"game/lua", {"Assets/Game/Lua/m.lua.txt"}, Bytes('l', "1")},
            {"game/old", {"Assets/Game/Old/o.prefab"}, Bytes('o', "1")},
            {"game/same", {"Assets/Game/Same/s.prefab"}, Bytes('s', "1")}};
}
// The bytes of lua and same must stay equal to those in Version1, or the request lists expected
// below would grow.
std::vector<BundleSpec> Version2() {
    return {{"game/ui", {"Assets/Game/UI/a.prefab"}, Bytes('u', "2")},
            {"game/lua", {"Assets/Game/Lua/m.lua.txt"}, Bytes('l', "1")},
            {"game/same", {"Assets/Game/Same/s.prefab"}, Bytes('s', "1")},
            {"game/new", {"Assets/Game/New/n.prefab"}, Bytes('n', "2")}};
}

class GameDownloaderTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        InstallHook();
    }
    // The tests that call F.NewRuntime() call this again right after it, before they start another
    // downloader.
    void InstallHook() {
        Common::GetBundleDownloadURLBySubGameFunc() = [](const std::string& url, const std::string& package) {
            // With package "game" the address ends in "/game/", and a bundle's own name follows
            // it. The bundle "game/new" is thus requested as /game/game/new, the path the fault
            // settings below use.
            return url + "/" + package + "/";
        };
    }
    // Version 1 shipped and installed, version 2 on the server.
    void InstallVersion1AndServeVersion2(bool compressed = false) {
        ASSERT_TRUE(F.Build("game", 1, Version1()).ok);
        // A recursive copy creates the last folder but not its parents, so the whole path is made
        // first. Shipped and live then hold the same version 1.
        fs::create_directories(F.LivePackage("game"));
        fs::copy(F.ShippedPackage("game"), F.LivePackage("game"), fs::copy_options::recursive);
        ServeVersion2(compressed);
    }
    void ServeVersion2(bool compressed = false) {
        pack::PackageBuildOptions options;
        options.writeCompressed = compressed;
        // The package is written into the server's root, where it is reachable under /game/.
        ASSERT_TRUE(F.Build("game", 2, Version2(), root / "game", options).ok);
    }
    // Makes a new scene object for the component. All downloaders of a test report into the same
    // vectors, so a test that runs several has to clear what it wants to compare.
    GameDownloader* NewDownloader() {
        auto* d = engine::SceneObject::Create("game")->AddComponent<GameDownloader>();
        d->OnUpdate.Add([this](GameDownloader* g) {
            // Repeated reports of one state are folded into one entry, so states holds the
            // sequence of stages, while progress keeps each report.
            if (states.empty() || states.back() != g->CurrentState()) states.push_back(g->CurrentState());
            progress.push_back({g->CurrentState(), g->CurrentProgress()});
        });
        d->OnDone.Add([this](GameDownloader*) { ++done; });
        d->OnError.Add([this](GameDownloader*, emErrorCode code, const std::string& message) {
            errors.push_back(std::string(emErrorCodeName(code)) + ": " + message);
        });
        return d;
    }
    // False when the run was refused or did not end within the wait. True says just that it ended,
    // so callers check CurrentState for the outcome.
    bool Update(GameDownloader* d) {
        if (!d->StartDownload({server->BaseUrl()}, "game")) return false;
        return StepUntil(F.Runtime(), [d] { return d->IsDone(); });
    }
    // Lists the requested bundles in order, without the package folder: dropping five characters
    // turns "/game/game/new" into "/game/new". Manifest requests and bundles outside "game/" do
    // not match the prefix.
    std::vector<std::string> BundleRequests() const {
        std::vector<std::string> paths;
        for (const auto& r : server->Requests())
            if (r.path.rfind("/game/game/", 0) == 0) paths.push_back(r.path.substr(5));
        return paths;
    }
    // Loads the live package the way the app would at its start. This checks an update
    // independently of the downloader, and it also finishes a commit that a killed run left
    // behind.
    bool Launch() {
        SubGameBundleManager::Relaunch("game");
        StepUntil(F.Runtime(), [] { return SubGameBundleManager::WaitForLaunch(); });
        return SubGameBundleManager::IsReady();
    }
    fs::path Live() const { return F.LivePackage("game"); }
    // Bundles, the resume list and the commit mark are kept here between runs. The folder is gone
    // after a completed update.
    fs::path Staging() const { return F.Persistent() / "AssetBundle" / "Cache" / "game"; }

    PackageTestFolders F;
    test_support::LogCapture log;
    std::vector<State> states;
    std::vector<std::pair<State, float>> progress;
    std::vector<std::string> errors;
    int done = 0;
};

// The parameter says whether the server holds the bundles in compressed form.
class GameDownloaderUpdateTest : public GameDownloaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameDownloaderUpdateTest, UpdatesVersion1To2WithAddedChangedAndDroppedBundles) {
    const bool compressed = GetParam();
    InstallVersion1AndServeVersion2(compressed);
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(Update(d));
    EXPECT_EQ(d->CurrentState(), State::Completed);
    EXPECT_EQ(d->ErrorCode(), emErrorCode::None);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(IsWhole(Live()));
    EXPECT_EQ(Version(Live()), 2u);
    EXPECT_FALSE(fs::exists(Live() / "game/old"));
    EXPECT_FALSE(fs::exists(Staging()));
    // A compressed bundle is requested and staged under its name with the suffix, while the live
    // folder must end up whole in both cases.
    const std::string ext = compressed ? ".7z" : "";
    EXPECT_EQ(BundleRequests(), (std::vector<std::string>{"/game/new" + ext, "/game/ui" + ext})) << "new first, then changed";
    EXPECT_EQ(states, (std::vector<State>{State::VerifyURL, State::DownloadManifeset, State::DownloadBundle,
                                          State::CopyCacheFile, State::Dispose, State::Completed}));
    // The bundle stage may use the range up to 0.8. The later stages take the rest, with 0.95 as
    // the last value of Dispose and 1 at completion.
    for (const auto& [state, value] : progress)
        if (state == State::DownloadBundle) {
            EXPECT_LE(value, 0.8f);
        }
    auto lastOf = [&](State s) {
        // Stays at -1 if the state was never reported, which cannot equal an expected value.
        float v = -1;
        for (const auto& [state, value] : progress)
            if (state == s) v = value;
        return v;
    };
    EXPECT_FLOAT_EQ(lastOf(State::Dispose), 0.95f);
    EXPECT_FLOAT_EQ(lastOf(State::Completed), 1.0f);
    EXPECT_TRUE(log.HasLine("--> download_files count: 2"));
    // The two manifest files are staged like the bundles and copied into the live folder, and the
    // log must name both paths.
    const std::string staging = Common::CACHE_PATH() + "/game/", live = Common::PATH() + "/game/";
    EXPECT_TRUE(log.HasLine("<color=blue>COPY:</color>\n" + staging + "ResourcesManifest.cfg\n=>\n" + live +
                            "ResourcesManifest.cfg"));
    EXPECT_TRUE(log.HasLine("<color=blue>COPY:</color>\n" + staging + "AssetBundle\n=>\n" + live + "AssetBundle"));
    EXPECT_TRUE(log.HasLine("<color=green>FILE</color>:\n" + d->CurrentURL() + "game/new" + ext + " \n=>\n" +
                            Common::CACHE_PATH() + "/game/game/new" + ext));
    ASSERT_TRUE(Launch());
    EXPECT_EQ(SubGameBundleManager::Version(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Bundles, GameDownloaderUpdateTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

TEST_F(GameDownloaderTest, AFailedUpdateKeepsVersion1WholeAndTheNextRunFetchesOnlyWhatFailed) {
    InstallVersion1AndServeVersion2();
    // The fault hits the bundle that is requested first. The run still goes on to game/ui before
    // it fails, so ui is found staged below.
    server->SetFault("/game/game/new", {.status = 404});
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(Update(d));
    EXPECT_EQ(d->CurrentState(), State::Failed);
    EXPECT_EQ(d->ErrorCode(), emErrorCode::DownloadBundleFailed);
    // The message carries the package address and not the name of the bundle that failed.
    EXPECT_EQ(errors, std::vector<std::string>{"DownloadBundleFailed: " + d->CurrentURL() + " failed!"});
    EXPECT_EQ(d->CurrentProgress(), 0.0f);
    EXPECT_TRUE(log.HasError("Cache content as Download Errors Happened:DownloadBundleFailed"));
    EXPECT_TRUE(IsWhole(Live()));
    EXPECT_EQ(Version(Live()), 1u);
    EXPECT_TRUE(fs::exists(Live() / "game/old"));
    // The bundle that arrived waits in the staging folder, listed in the resume list with its new hash.
    DownloadCache cache;
    ASSERT_TRUE(cache.Load((Staging() / "DownloadCache.cfg").string()));
    ASSERT_EQ(cache.Data.AssetBundles.size(), 1u);
    // The resume list has to hold the hash from the new manifest; with the old one, the next run
    // could not tell that the staged ui is already version 2.
    EXPECT_EQ(cache.GetHash("game/ui"), update_test::MainManifest(root / "game")->GetAssetBundleHash("game/ui").ToString());
    EXPECT_TRUE(fs::exists(Staging() / "game/ui"));
    ASSERT_TRUE(Launch());
    EXPECT_EQ(SubGameBundleManager::Version(), 1u);

    server->ClearFaults();
    server->ClearRequests();
    // The same downloader is started again after its failure. It takes ui from the staging folder
    // and asks the server for new alone.
    ASSERT_TRUE(Update(d));
    EXPECT_EQ(d->CurrentState(), State::Completed);
    EXPECT_EQ(BundleRequests(), std::vector<std::string>{"/game/new"});
    EXPECT_TRUE(IsWhole(Live()));
    EXPECT_EQ(Version(Live()), 2u);
}

// The app is killed in each stage of an update; the next run on the same folders finds a whole package when it
// launches it, and a new update completes it.
TEST_F(GameDownloaderTest, TheRuntimeDroppedInAnyStageLeavesAWholePackage) {
    // A stage to reach and the number of frames to step beyond it before the runtime is dropped.
    // The extra frames move the cut into the middle of the bundle and copy stages.
    const struct {
        State stage;
        int extraFrames;
    } cases[] = {
        {State::VerifyURL, 0},      {State::DownloadManifeset, 0}, {State::DownloadBundle, 0},
        {State::DownloadBundle, 2}, {State::CopyCacheFile, 0},     {State::CopyCacheFile, 1},
        {State::Dispose, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.stage)) + " +" + std::to_string(c.extraFrames));
        // Each case starts from nothing: live and staged files, the shipped package and the served
        // one are removed, so no leftover of the case before can complete this one.
        fs::remove_all(F.Persistent() / "AssetBundle");
        fs::remove_all(F.ShippedPackage("game"));
        fs::remove_all(root / "game");
        InstallVersion1AndServeVersion2();
        // A slow first bundle keeps the bundle stage open over several frames.
        server->SetFault("/game/game/new", {.delay = std::chrono::milliseconds(100)});
        states.clear();
        GameDownloader* d = NewDownloader();
        ASSERT_TRUE(d->StartDownload({server->BaseUrl()}, "game"));
        // The frame after the stage began (a stage that ends within its first frame is passed by then).
        ASSERT_TRUE(StepUntil(F.Runtime(), [&] { return std::count(states.begin(), states.end(), c.stage) > 0; }));
        for (int i = 0; i < c.extraFrames; ++i) F.Runtime().Step(1.0f / 60);
        // The commit begins with the stage that follows the bundles: from then on the next launch finishes it.
        const std::uint32_t versionAfterLaunch = d->CurrentState() >= State::CopyCacheFile ? 2 : 1;
        // Ends the run in the middle, as a kill would, while the folders stay on disk. The
        // expected version was read from d beforehand because d belongs to the runtime that ends
        // here. That comparison relies on the order of the states, with CopyCacheFile after
        // DownloadBundle.
        F.NewRuntime();
        InstallHook();
        server->ClearFaults();

        ASSERT_TRUE(Launch());
        EXPECT_TRUE(IsWhole(Live()));
        EXPECT_EQ(Version(Live()), versionAfterLaunch);
        EXPECT_EQ(SubGameBundleManager::Version(), versionAfterLaunch);
        GameDownloader* next = NewDownloader();
        ASSERT_TRUE(Update(next));
        EXPECT_EQ(next->CurrentState(), State::Completed);
        EXPECT_TRUE(IsWhole(Live()));
        EXPECT_EQ(Version(Live()), 2u);
        EXPECT_FALSE(fs::exists(Live() / "game/old"));
        // Drops this case's downloader and launched package before the next round deletes their
        // folders.
        F.NewRuntime();
        InstallHook();
    }
}

TEST_F(GameDownloaderTest, ACommitMarkLeftByAKilledRunIsFinishedByTheNextRun) {
    InstallVersion1AndServeVersion2();
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(d->StartDownload({server->BaseUrl()}, "game"));
    // Stops as soon as the copy stage is seen, when the commit mark is on disk and the live folder
    // may still be incomplete.
    ASSERT_TRUE(StepUntil(F.Runtime(), [&] { return d->CurrentState() == State::CopyCacheFile; }));
    F.NewRuntime();
    InstallHook();
    EXPECT_TRUE(fs::exists(Staging() / "UpdateCommit.cfg"));
    server->ClearRequests();
    // Unlike the test above, nothing launches the package in between, so the downloader itself has
    // to find the mark and finish the copy.
    GameDownloader* next = NewDownloader();
    ASSERT_TRUE(Update(next));
    EXPECT_EQ(next->CurrentState(), State::Completed);
    EXPECT_TRUE(BundleRequests().empty()) << "version 2 was already committed";
    EXPECT_TRUE(IsWhole(Live()));
    EXPECT_EQ(Version(Live()), 2u);
}

TEST_F(GameDownloaderTest, BundleNamesThatLeaveThePackageFolderAreRefused) {
    // A name that climbs out, one with a backslash, one that starts at the root, and one equal to
    // the package's own manifest file "AssetBundle", which a bundle of that name would overwrite.
    for (const char* name : {"../evil", "game\\evil", "/evil", "AssetBundle"}) {
        SCOPED_TRACE(name);
        fs::remove_all(F.Persistent() / "AssetBundle");
        fs::remove_all(F.ShippedPackage("game"));
        fs::remove_all(root / "game");
        InstallVersion1AndServeVersion2();
        update_test::AddBundle(root / "game", name, "evil bytes", false);
        errors.clear();
        GameDownloader* d = NewDownloader();
        ASSERT_TRUE(Update(d));
        EXPECT_EQ(d->CurrentState(), State::Failed);
        EXPECT_EQ(d->ErrorCode(), emErrorCode::LoadNewMainManifestFailed);
        EXPECT_EQ(errors, std::vector<std::string>{"LoadNewMainManifestFailed: Refused bundle name: " + std::string(name)});
        // One bad name refuses the update as a whole: the run stops at the manifest and requests
        // none of the good bundles either.
        EXPECT_TRUE(BundleRequests().empty());
        EXPECT_TRUE(IsWhole(Live()));
        EXPECT_EQ(Version(Live()), 1u);
        EXPECT_FALSE(fs::exists(F.Persistent() / "AssetBundle" / "evil"));
        EXPECT_FALSE(fs::exists(F.Persistent() / "evil"));
    }
}

TEST_F(GameDownloaderTest, ABundleWhoseBytesDoNotMatchItsHashIsNeverCommitted) {
    InstallVersion1AndServeVersion2();
    // Replaces the served bytes after the manifest was built. The length is still 4001, so
    // comparing sizes would not notice it and the hash has to.
    test_support::WriteFile(root / "game" / "game/new", Bytes('x', "2"));
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(Update(d));
    EXPECT_EQ(d->ErrorCode(), emErrorCode::DownloadBundleFailed);
    EXPECT_TRUE(log.HasLine("FAILED:\n" + d->CurrentURL() + "game/new      <----hash mismatch"));
    // The rejected file must not stay staged, or a later run could take it for a bundle that has
    // already arrived.
    EXPECT_FALSE(fs::exists(Staging() / "game/new"));
    EXPECT_TRUE(IsWhole(Live()));
    EXPECT_EQ(Version(Live()), 1u);
}

TEST_F(GameDownloaderTest, AMissingLiveBundleIsFetchedUnlessTheShippedFolderHoldsItsVersion) {
    for (bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "shipped" : "not shipped");
        fs::remove_all(F.Persistent() / "AssetBundle");
        fs::remove_all(F.ShippedPackage("game"));
        fs::remove_all(root / "game");
        server->ClearRequests();
        InstallVersion1AndServeVersion2();
        // Version 2 keeps lua unchanged, so a comparison of the two manifests alone would not show
        // that the file is gone from the live folder.
        fs::remove(Live() / "game/lua"); // unchanged in version 2
        if (!shipped) fs::remove(F.ShippedPackage("game") / "game/lua");
        GameDownloader* d = NewDownloader();
        ASSERT_TRUE(Update(d));
        EXPECT_EQ(d->CurrentState(), State::Completed);
        auto requests = BundleRequests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "/game/lua"), shipped ? 0 : 1);
        // With a shipped copy the live file stays absent, because that copy serves for it. Without
        // one the bundle is downloaded and put into the live folder.
        EXPECT_EQ(fs::exists(Live() / "game/lua"), !shipped);
    }
}

TEST_F(GameDownloaderTest, FirstInstallFetchesEveryBundleButTheMainApps) {
    ServeVersion2();
    // The served manifest now lists a bundle under "mainapp/". It must not be requested, even
    // though nothing is installed yet.
    update_test::AddBundle(root / "game", "mainapp/shared", "main app bytes");
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(Update(d));
    EXPECT_EQ(d->CurrentState(), State::Completed);
    auto requests = BundleRequests();
    // Sorted because this test is about which bundles are fetched, not in what order.
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"/game/lua", "/game/new", "/game/same", "/game/ui"}));
    EXPECT_TRUE(server->RequestsTo("/game/mainapp/shared").empty());
    EXPECT_EQ(Version(Live()), 2u);
    EXPECT_FALSE(fs::exists(Staging()));
}

TEST_F(GameDownloaderTest, RunsThatCannotStart) {
    InstallVersion1AndServeVersion2();
    GameDownloader* d = NewDownloader();
    // First of three cases on one downloader. An empty address list is accepted by the call, and
    // the run then fails and reports an error.
    ASSERT_TRUE(d->StartDownload({}, "game"));
    ASSERT_TRUE(StepUntil(F.Runtime(), [d] { return d->IsDone(); }));
    EXPECT_EQ(d->CurrentState(), State::Failed);
    EXPECT_EQ(errors, std::vector<std::string>{"InvalidURL: Empty URL"});
    EXPECT_TRUE(log.HasError("InvalidURL - Empty URL"));

    // With no hook the run ends as failed and OnDone fires, but OnError does not: the code can be
    // read from ErrorCode alone.
    Common::GetBundleDownloadURLBySubGameFunc() = nullptr;
    errors.clear();
    done = 0;
    ASSERT_TRUE(Update(d));
    EXPECT_EQ(d->ErrorCode(), emErrorCode::PreprocessError);
    EXPECT_EQ(d->CurrentState(), State::Failed);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(done, 1);

    InstallHook();
    ASSERT_TRUE(d->StartDownload({server->BaseUrl()}, "game"));
    // Both kinds of start are refused while a run is going on, and the refusal must not disturb
    // that run, which still completes below.
    EXPECT_FALSE(d->StartDownload({server->BaseUrl()}, "game")) << "a run is in progress";
    EXPECT_FALSE(d->StartCheckDownloadSize({server->BaseUrl()}, "game"));
    ASSERT_TRUE(StepUntil(F.Runtime(), [d] { return d->IsDone(); }));
    EXPECT_EQ(d->CurrentState(), State::Completed);
}

TEST_F(GameDownloaderTest, CancelDuringTheBundleStageKeepsVersion1) {
    InstallVersion1AndServeVersion2();
    // Holds the first bundle for two seconds, so the cancel falls into the bundle stage with
    // game/ui still to come.
    server->SetFault("/game/game/new", {.delay = std::chrono::milliseconds(2000)});
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(d->StartDownload({server->BaseUrl()}, "game"));
    ASSERT_TRUE(StepUntil(F.Runtime(), [&] { return d->CurrentState() == State::DownloadBundle; }));
    // State, IsDone and the OnDone event are all in place when the call returns, before another
    // frame is stepped.
    d->CancelDownload();
    EXPECT_EQ(d->CurrentState(), State::Cancel);
    EXPECT_TRUE(d->IsDone());
    EXPECT_EQ(done, 1);
    // Steps on after the cancel to show that the stopped run neither reports a second end nor
    // moves on to its next bundle.
    for (int i = 0; i < 30; ++i) F.Runtime().Step(1.0f / 60);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(IsWhole(Live()));
    EXPECT_EQ(Version(Live()), 1u);
    EXPECT_TRUE(server->RequestsTo("/game/game/ui").empty()) << "no further bundle starts";
}

TEST_F(GameDownloaderTest, CancelDuringTheCommitFinishesIt) {
    InstallVersion1AndServeVersion2();
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(d->StartDownload({server->BaseUrl()}, "game"));
    ASSERT_TRUE(StepUntil(F.Runtime(), [&] { return d->CurrentState() == State::CopyCacheFile; }));
    ASSERT_TRUE(fs::exists(Staging() / "UpdateCommit.cfg"));
    // Once the commit mark exists, the live folder may hold a mix of both versions. The cancel
    // therefore completes the copy within the call and still reports Cancel, so this state does
    // not tell which version is live.
    d->CancelDownload();
    EXPECT_EQ(d->CurrentState(), State::Cancel);
    EXPECT_TRUE(IsWhole(Live()));
    EXPECT_EQ(Version(Live()), 2u);
    EXPECT_FALSE(fs::exists(Staging()));
}

TEST_F(GameDownloaderTest, TheSizeCheckCountsWhatAnUpdateWouldFetchAndKeepsStagedBundles) {
    ServeVersion2();
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(d->StartCheckDownloadSize({server->BaseUrl()}, "game"));
    ASSERT_TRUE(StepUntil(F.Runtime(), [d] { return d->IsDone(); }));
    EXPECT_EQ(d->CurrentState(), State::Completed);
    auto manifest = ResourcesManifest::Load((root / "game" / "ResourcesManifest.cfg").string());
    std::int64_t all = 0;
    // With nothing installed, an update would fetch all bundles, so the expected size is the sum
    // over the whole manifest.
    for (const auto& [name, entry] : manifest->RawData->AssetBundles) all += entry.Size;
    EXPECT_EQ(d->TotalSize(), all);
    EXPECT_TRUE(log.HasLine("GetTotalDownloadSize:" + std::to_string(all)));
    // The check creates neither a staging nor a live folder when there was none before.
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_FALSE(fs::exists(Live()));

    // After a failed update the staged bundle is not counted, and the size check leaves it staged.
    fs::remove_all(root / "game");
    InstallVersion1AndServeVersion2();
    // Makes the update fail with game/ui staged. The next check has to count game/new alone,
    // although ui also differs from the installed version.
    server->SetFault("/game/game/new", {.status = 404});
    ASSERT_TRUE(Update(d));
    ASSERT_EQ(d->CurrentState(), State::Failed);
    server->ClearFaults();
    ASSERT_TRUE(d->StartCheckDownloadSize({server->BaseUrl()}, "game"));
    ASSERT_TRUE(StepUntil(F.Runtime(), [d] { return d->IsDone(); }));
    // The manifest was read from the earlier build, but both builds use the same bundle list, so
    // its size for game/new still applies.
    EXPECT_EQ(d->TotalSize(), manifest->Find("game/new")->Size);
    EXPECT_TRUE(fs::exists(Staging() / "game/ui"));
    EXPECT_TRUE(fs::exists(Staging() / "DownloadCache.cfg"));
    // The check may read the server's main manifest but must not leave it among the staged files,
    // while the bundle and the resume list stay.
    EXPECT_FALSE(fs::exists(Staging() / "AssetBundle"));
}

TEST_F(GameDownloaderTest, ScriptsReadTheRunAndSetTheNameAndSize) {
    InstallVersion1AndServeVersion2();
    GameDownloader* d = NewDownloader();
    ASSERT_TRUE(Update(d));
    // The run is over before the script state is made, so the script reads settled values.
    // Registration needs the engine's classes as well as GameDownloader here.
    engine::LuaState lua;
    engine::lua::ClassList classes;
    engine::AddEngineClasses(classes);
    classes.Add<GameDownloader>("GameDownloader");
    ASSERT_TRUE(classes.RegisterInto(lua));
    lua.SetGlobal("d", d);
    auto result = lua.DoString(R"(
        assert(d.IsDone and d.IsDownload and not d.IsFailed)
        assert(d.CurrentState == GameDownloader.emState.Completed, tostring(d.CurrentState))
        assert(d.ErrorCode == 0 and d.CurrentProgress == 1)
        assert(d.CurrentStateCompleteValue == 1 and d.CurrentStateTotalValue == 1 and d.CurrentStateProgress == 1)
        assert(d.GamePackName == "game")
        d.GamePackName = "other"
        d.TotalSize = 1234
    )");
    ASSERT_TRUE(result.ok) << result.error;
    // Read back in C++ to show that the script's assignments reached the component itself and not
    // a field kept on the Lua side.
    EXPECT_EQ(d->GamePackName(), "other");
    EXPECT_EQ(d->TotalSize(), 1234);
}

} // namespace
