/*
 * Runs bundle preloads on a launched sub-game manager and checks how they end. A test starts a
 * routine, steps frames until an Outcome or a local flag shows the end, then compares what the
 * callbacks got with what bundleDic holds, and looks at the log lines or HTTP requests made on the
 * way. mCacheRequests holds the requests still running, keyed by path, and has to be empty once
 * they end. A started routine runs up to its first wait inside the starting call, so checks made
 * before the first step see what happens at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/assets/AssetBundleManifest.h"
#include "tests/packages/preload/PreloadFixture.h"
#include "tools/testserver/lib/TestFault.h"

namespace {

using namespace preload_test;
using engine::NetworkReachability;

class BundlePreloadTest : public PreloadFixture {};

TEST_F(BundlePreloadTest, PreloadsALiveBundleIntoTheCacheWithItsProgress) {
    Outcome o;
    Preload("game/common", LivePath("game/common"), o);
    // Either end stops the wait, so a failed preload shows its own error on the next line instead
    // of running through 3000 frames.
    ASSERT_TRUE(StepUntil([&] { return o.succeeded || o.error; }));
    ASSERT_TRUE(o.succeeded) << o.error.value_or("");
    EXPECT_EQ(SubGameBundleManager::Fields().bundleDic->at("game/common"), o.bundle);
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "DIG : ab cached ----> \n" + LivePath("game/common")));
    EXPECT_TRUE(log.Has(engine::LogType::Log, "INFO: \ngame/common\nSize:"));
    EXPECT_TRUE(manager->mCacheRequests.empty());

    // A cached bundle finishes at once with progress 1.
    Outcome again;
    // No frame is stepped after this call: the bundle and the single progress value have to be
    // reported before Preload returns.
    Preload("game/common", LivePath("game/common"), again);
    EXPECT_TRUE(again.succeeded);
    EXPECT_EQ(again.bundle, o.bundle);
    EXPECT_EQ(again.progress, std::vector<float>{1.0f});
}

TEST_F(BundlePreloadTest, WithoutAResourcesManifestNoCrcIsKnown) {
    // The CRC to check against is looked up in this manifest. Without it the lookup logs an error,
    // already before the first frame, and the preload still goes on and succeeds.
    SubGameBundleManager::Fields().ResourcesManifest.reset();
    Outcome o;
    Preload("game/common", LivePath("game/common"), o);
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "ResourcesManifest is NULLL"));
    ASSERT_TRUE(StepUntil([&] { return o.succeeded || o.error; }));
    EXPECT_TRUE(o.succeeded) << o.error.value_or("");
}

TEST_F(BundlePreloadTest, WithDependencies) {
    std::optional<std::string> why;
    Bundle got;
    auto run = [&] {
        // run is used twice and neither callback clears what the other left, so both results are
        // emptied first.
        why.reset();
        got.reset();
        auto handle = manager->PreloadBundleWithDependenciesCo(
            "game/ui", [&](Bundle b) { got = std::move(b); }, [&](const std::runtime_error& e) { why = e.what(); });
        return StepUntil([&] { return handle.IsDone(); });
    };
    // A dependency that reports no bundle counts as not downloaded.
    (*SubGameBundleManager::Fields().bundleDic)["game/common"] = nullptr;
    // The key is present with a null bundle, so the one dependency of game/ui gives 0 of 1, and
    // game/ui itself is not cached.
    ASSERT_TRUE(run());
    EXPECT_EQ(why, "Download failed:\nDownloaded: 0\nAll: 1");
    EXPECT_FALSE(Cached("game/ui"));

    // The null entry has to go, or this run would meet it again; now game/common is preloaded
    // along with game/ui.
    SubGameBundleManager::Fields().bundleDic->erase("game/common");
    ASSERT_TRUE(run());
    EXPECT_FALSE(why) << *why;
    ASSERT_TRUE(got);
    EXPECT_TRUE(Cached("game/common"));
    EXPECT_EQ(SubGameBundleManager::Fields().bundleDic->at("game/ui"), got);
}

TEST_F(BundlePreloadTest, ACorruptBundleIsRefusedOnTheFirstAndTheRetriedRequest) {
    std::string bytes = PackageTestFolders::Read(LiveFile("game/ui"));
    // XOR with a nonzero value changes this byte and leaves the length alone, so the refusal is
    // owed to the content and not to a short file.
    bytes[bytes.size() / 2] ^= 0x5a;
    struct Case {
        const char* label;
        bool remote;
    };
    for (const Case& c : {Case{"live file", false}, Case{"http", true}}) {
        SCOPED_TRACE(c.label);
        std::string path;
        if (c.remote) {
            path = Serve("game/ui", bytes);
        } else {
            test_support::WriteFile(LiveFile("game/ui"), bytes);
            path = LivePath("game/ui");
        }
        Outcome o;
        Preload("game/ui", path, o);
        // Over HTTP the wait is bounded by real time, as the server does not follow the simulated
        // clock; the live file needs simulated frames alone.
        ASSERT_TRUE(StepUntil([&] { return o.succeeded || o.error; }, 3000, c.remote));
        EXPECT_FALSE(o.succeeded);
        ASSERT_TRUE(o.error);
        // rfind from position 0 can match nowhere but at the start, so this is a starts-with
        // check.
        EXPECT_EQ(o.error->rfind("CRC Mismatch.", 0), 0u) << *o.error;
        EXPECT_TRUE(o.error->ends_with("\nError Fetch:" + path)) << *o.error;
        // The path in this line keeps the cases apart: both write to the same log, and the line of
        // the first case cannot satisfy the second.
        EXPECT_TRUE(log.HasLine(engine::LogType::Log, "Tried: 1 --> 2\n" + path + "\nDownloading Count:1"));
        EXPECT_FALSE(log.HasError("Error Fetch:")); // reported, not logged
        EXPECT_FALSE(Cached("game/ui"));
        EXPECT_TRUE(manager->mCacheRequests.empty());
        if (c.remote) {
            // The first request and one retry: the second attempt has to ask the server again.
            EXPECT_EQ(server->RequestsTo("/game/ui").size(), 2u);
        }
    }
}

TEST_F(BundlePreloadTest, BytesThatDoNotMatchTheMainManifestHashAreRefused) {
    // The live file is sound (its CRC matches), but the main manifest expects other bytes.
    auto& fields = SubGameBundleManager::Fields();
    // A copy is edited and put into a new manifest, which replaces the old one as a whole; the CRC
    // in ResourcesManifest stays as it was.
    std::vector<engine::AssetBundleManifest::BundleInfo> bundles = fields.MainManifest->Bundles();
    for (auto& b : bundles)
        if (b.name == "game/common") b.hash = engine::Hash128::Parse("0123456789abcdef0123456789abcdef");
    fields.MainManifest = std::make_shared<engine::AssetBundleManifest>(bundles);

    Outcome o;
    Preload("game/common", LivePath("game/common"), o);
    ASSERT_TRUE(StepUntil([&] { return o.succeeded || o.error; }));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->rfind("Bundle game/common does not match its hash in the main manifest", 0), 0u) << *o.error;
    // A wrong hash gets a second attempt just as a wrong CRC does.
    EXPECT_TRUE(log.Has(engine::LogType::Log, "Tried: 1 --> 2"));
    EXPECT_FALSE(Cached("game/common"));
}

TEST_F(BundlePreloadTest, TwoPreloadsOfOnePathInOneFrameShareOneRequest) {
    // The delay keeps the answer away for several frames, so both preloads wait on a request that
    // is still running.
    server->SetFault("/game/", testserver::TestFault{.delay = std::chrono::milliseconds(50)});
    std::string url = Serve("game/ui");
    Outcome first, second;
    Preload("game/ui", url, first);
    Preload("game/ui", url, second);
    // Counted before any frame: the second call found the entry of the first under the same path
    // and added none.
    EXPECT_EQ(manager->mCacheRequests.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return first.succeeded && second.succeeded; }, 3000, true));
    EXPECT_EQ(server->RequestsTo("/game/ui").size(), 1u);
    EXPECT_EQ(first.bundle, second.bundle);
    EXPECT_EQ(first.frame, second.frame); // both one frame after the request is done
    EXPECT_TRUE(manager->mCacheRequests.empty());
    EXPECT_EQ(SubGameBundleManager::Fields().bundleDic->at("game/ui"), first.bundle);
}

TEST_F(BundlePreloadTest, NotFoundIsReportedAndLoggedWithoutARetry) {
    // Nothing was written to this place in the served folder, so the server has no file to give.
    std::string url = server->Url("/nowhere/game/ui");
    Outcome o;
    Preload("game/ui", url, o);
    ASSERT_TRUE(StepUntil([&] { return o.succeeded || o.error; }, 3000, true));
    ASSERT_TRUE(o.error);
    EXPECT_TRUE(o.error->ends_with("\nCheck Fetch PATH:" + url)) << *o.error;
    // Unlike a CRC mismatch, this error is logged as well as reported, with the same text.
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, *o.error));
    EXPECT_EQ(server->RequestsTo("/nowhere/game/ui").size(), 1u);
    EXPECT_FALSE(log.Has(engine::LogType::Log, "Tried: "));
}

TEST_F(BundlePreloadTest, RefusalsBeforeAnythingIsSent) {
    struct Case {
        std::string name;
        bool remote;
        std::optional<NetworkReachability> network;
        std::string error; // empty: the preload succeeds
    };
    // The names are refused for where they belong: other/ui has a foreign prefix, mainapp/ui
    // exists but in the other package, and the third starts with game/ yet climbs out of the
    // folder through its .. parts.
    const std::vector<Case> cases = {
        {"other/ui", true, std::nullopt, "Not support bundle name: other/ui"},
        {"mainapp/ui", false, std::nullopt, "Not support bundle name: mainapp/ui"},
        {"game/../../../outside", false, std::nullopt, "Not support bundle name: game/../../../outside"},
        {"game/ui", true, NetworkReachability::NotReachable, "Network.NotReachable : game/ui"},
        // A local file needs no network.
        {"game/ui", false, NetworkReachability::NotReachable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.remote ? " remote" : " local"));
        // Set anew for each case: nullopt lifts the override that the case before left, and
        // TearDown lifts the last one.
        engine::Network::SetReachabilityOverride(c.network);
        // Starts the count from zero, so that the check below speaks of this case alone.
        server->ClearRequests();
        Outcome o;
        Preload(c.name, c.remote ? server->Url("/" + c.name) : LivePath(c.name), o);
        if (c.error.empty()) {
            ASSERT_TRUE(StepUntil([&] { return o.succeeded || o.error; }));
            EXPECT_TRUE(o.succeeded) << o.error.value_or("");
            continue;
        }
        ASSERT_TRUE(o.error) << "refused at once";
        EXPECT_EQ(*o.error, c.error);
        EXPECT_TRUE(manager->mCacheRequests.empty());
        // One frame gives a request that should not be there the chance to start before the count
        // is read.
        Step();
        EXPECT_EQ(server->RequestCount(), 0u);
    }
}

TEST_F(BundlePreloadTest, GivenBundles) {
    // An empty list finishes at once with no bundles.
    std::optional<std::vector<Bundle>> finished;
    bool rejected = false;
    manager->StartRoutine(manager->PreloadGivenBundlesRoutine(
        {}, {}, [&](std::vector<Bundle> b) { finished = std::move(b); }, [&](const std::runtime_error&) { rejected = true; }));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->empty());
    EXPECT_FALSE(rejected);

    // Two bundles: the progress grows to 1 and never passes it.
    std::vector<float> progress;
    finished.reset();
    manager->StartRoutine(manager->PreloadGivenBundlesRoutine(
        {"game/common", "game/ui"}, [&](float p) { progress.push_back(p); },
        [&](std::vector<Bundle> b) { finished = std::move(b); },
        [&](const std::runtime_error& e) {
            // Ends the wait below early, so a rejection fails the test with its text and not by
            // running out of frames.
            rejected = true;
            ADD_FAILURE() << e.what();
        }));
    ASSERT_TRUE(StepUntil([&] { return finished || rejected; }));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->size(), 2u);
    // Equal values in a row pass; a step back does not.
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    for (float p : progress) EXPECT_LE(p, 1.0f);
    // Cached bundles report 1 each: the list counts each bundle once, whole.
    progress.clear();
    finished.reset();
    manager->StartRoutine(manager->PreloadGivenBundlesRoutine(
        {"game/common", "game/ui"}, [&](float p) { progress.push_back(p); },
        [&](std::vector<Bundle> b) { finished = std::move(b); }, {}));
    ASSERT_TRUE(StepUntil([&] { return finished.has_value(); }));
    // Each of the two bundles weighs one half: the first gives 1 / 2 = 0.5, the second 2 / 2 =
    // 1.0, with no values in between.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));

    // A failure rejects and the list is not finished.
    finished.reset();
    std::optional<std::string> why;
    manager->StartRoutine(manager->PreloadGivenBundlesRoutine(
        {"game/extra", "other/ui"}, {}, [&](std::vector<Bundle> b) { finished = std::move(b); },
        [&](const std::runtime_error& e) { why = e.what(); }));
    // The wait ends on either outcome. game/extra is a sound bundle, so the rejection is owed to
    // other/ui alone.
    ASSERT_TRUE(StepUntil([&] { return finished || why; }));
    EXPECT_FALSE(finished);
    EXPECT_EQ(why, "Not support bundle name: other/ui");
}

TEST_F(BundlePreloadTest, AllBundlesCountEveryListedNameSkippedOnesIncluded) {
    ASSERT_TRUE(SubGameBundleManager::LoadBundle("game/extra", "game")); // cached: skipped
    // Taken from the manifest because the positions expected below depend on its order, which this
    // test does not fix.
    const std::vector<std::string> order = SubGameBundleManager::Fields().MainManifest->GetAllAssetBundles();
    ASSERT_EQ(order.size(), 3u);
    struct Case {
        const char* label;
        std::function<bool(const std::string&)> predicate;
    };
    // The first run leaves game/common for the second.
    for (const Case& c : {Case{"without game/common", [](const std::string& n) { return n != "game/common"; }},
                          Case{"every bundle", nullptr}}) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> listed;
        std::set<int> expected;
        for (const auto& n : order) {
            if (c.predicate && !c.predicate(n)) continue;
            listed.push_back(n);
            // Positions start at 1 and count cached names too: for a list of game/extra (cached)
            // and game/ui, the expected set is {2} with a count of 2. It has to be worked out
            // before the run, which changes what is cached.
            if (!Cached(n)) expected.insert(static_cast<int>(listed.size()));
        }
        // With everything cached no update would be expected, and comparing two empty sets would
        // prove nothing.
        ASSERT_FALSE(expected.empty());
        std::vector<std::tuple<int, int, float>> updates;
        auto handle = manager->StartRoutine(manager->PreloadAllBundles(
            c.predicate, [&](int i, int count, float p) { updates.emplace_back(i, count, p); }));
        ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
        std::set<int> reported;
        for (const auto& [i, count, p] : updates) {
            EXPECT_EQ(count, static_cast<int>(listed.size()));
            // A bundle can send several progress values; the set keeps its position once.
            reported.insert(i);
        }
        EXPECT_EQ(reported, expected);
        for (const auto& n : listed) EXPECT_TRUE(Cached(n)) << n;
    }
}

TEST_F(BundlePreloadTest, AllBundlesSideBySideAndByLoadOrder) {
    manager->PreloadAllBundlesAsync();
    // No frame has passed yet, so the three requests are open at the same time and not one after
    // another.
    EXPECT_EQ(manager->mCacheRequests.size(), 3u);
    // No frame is stepped between this wait and the cache checks, so a bundle has to be in
    // bundleDic by the time its entry is gone.
    ASSERT_TRUE(StepUntil([&] { return manager->mCacheRequests.empty(); }));
    for (const char* n : {"game/common", "game/ui", "game/extra"}) EXPECT_TRUE(Cached(n)) << n;
}

TEST_F(BundlePreloadTest, ByLoadOrderAndByScenePreloadOnlyTheirBundles) {
    // The fixture gives load order 1 to game/extra and 255 to the other two.
    auto handle = manager->StartRoutine(manager->PreloadSameLoadOrderBundles(1, false, {}));
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
    EXPECT_TRUE(Cached("game/extra"));
    EXPECT_FALSE(Cached("game/ui"));
    // No load order 7: nothing to do.
    handle = manager->StartRoutine(manager->PreloadSameLoadOrderSceneBundles(7, false, {}));
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
    EXPECT_FALSE(Cached("game/common"));
}

TEST_F(BundlePreloadTest, TryLoadAssetAsksWithTheManagersKindAndPreloadsWhatDoesNotLoad) {
    // No stored asset has the manager's kind.
    EXPECT_FALSE(manager->TryLoadAsset("assets/game/ui/a.txt"));
    // The call gave no asset back but still left the bundle loaded in the cache.
    EXPECT_TRUE(Cached("game/ui"));
    EXPECT_FALSE(manager->TryLoadAsset("assets/game/none.txt"));
    // A bundle that does not load from disk is preloaded for a later call.
    fs::remove(LiveFile("game/extra"));
    fs::remove(ShippedFile("game/extra"));
    EXPECT_FALSE(manager->TryLoadAsset("assets/game/extra/e.txt"));
    // The call itself starts the preload, and its entry is still open because no frame has been
    // stepped.
    EXPECT_EQ(manager->mCacheRequests.count(LivePath("game/extra")), 1u);
}

} // namespace
