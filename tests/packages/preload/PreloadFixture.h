/*
 * Gives preload tests a ready manager and a clock they move by hand. SetUp builds the packages,
 * launches one and starts the server; Preload then starts a routine whose callbacks write into an
 * Outcome, and StepUntil moves frames on until the test's condition holds. Frames are counted in
 * Step alone, so the frame numbers of two Outcomes compare only while tests advance the runtime
 * through it.
 */
#pragma once
// A launched sub-game package "game" (bundles game/common, game/ui depending on it, game/extra of load
// order 1) beside the main app's, with a local HTTP server over a scratch folder for remote addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/net/Network.h"
#include "packages/layout/Common.h"
#include "packages/manager/SubGameBundleManager.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/WaitLimit.h"
#include "tools/pack/lib/PackageBuilder.h"
#include "tools/testserver/lib/TestServer.h"

namespace preload_test {

namespace fs = std::filesystem;
using Bundle = std::shared_ptr<engine::AssetBundle>;

// What one preload reported.
struct Outcome {
    // Null until the preload succeeds.
    Bundle bundle;
    bool succeeded = false;
    // The text of the rejection; empty as long as none came, so it also tells a failure from a
    // preload still running.
    std::optional<std::string> error;
    std::vector<float> progress;
    int frame = -1; // the frame it reported its end in
};

class PreloadFixture : public ::testing::Test {
protected:
    // Both packages have to be in the shipped folder before Relaunch, and the manager is fetched
    // once the launch is ready. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(BuildPackage("mainapp", 3, {{"mainapp/ui", {"Assets/MainApp/UI/m.txt"}, {}, 255}}));
        ASSERT_TRUE(BuildPackage("game", 5,
                                 {{"game/common", {"Assets/Game/Common/c.txt"}, {}, 255},
                                  {"game/ui", {"Assets/Game/UI/a.txt"}, {"game/common"}, 255},
                                  {"game/extra", {"Assets/Game/Extra/e.txt"}, {}, 1}}));
        ASSERT_TRUE(SubGameBundleManager::Relaunch("game"));
        ASSERT_TRUE(StepUntil([] { return SubGameBundleManager::WaitForLaunch(); }));
        ASSERT_TRUE(SubGameBundleManager::IsReady());
        manager = SubGameBundleManager::Instance();
        ASSERT_TRUE(manager);
        server = std::make_unique<testserver::TestServer>(folders.Root() / "served");
        fs::create_directories(folders.Root() / "served");
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        // The override is static and would carry over into the next test.
        engine::Network::SetReachabilityOverride(std::nullopt);
        // Null when SetUp stopped before making the server.
        if (server) server->Stop();
    }

    struct Spec {
        std::string name;
        std::vector<std::string> assets;
        std::vector<std::string> dependencies;
        int loadOrder;
    };
    bool BuildPackage(const std::string& package, uint32_t version, const std::vector<Spec>& bundles) {
        pack::PackageDescription description;
        description.package = package;
        description.version = version;
        fs::path src = folders.Root() / ("src " + package);
        for (const Spec& b : bundles) {
            pack::BundleDescription d;
            d.name = b.name;
            d.dependencies = b.dependencies;
            d.loadOrder = b.loadOrder;
            for (const auto& a : b.assets) {
                // The content names its own path, so a test can tell which asset it got: a.txt
                // holds "text of Assets/Game/UI/a.txt".
                test_support::WriteFile(src / a, "text of " + a);
                d.sources.push_back(a);
            }
            description.bundles.push_back(d);
        }
        pack::PackageBuildResult built = pack::PackageBuilder::Build(description, src, folders.ShippedPackage(package));
        // ASSERT needs a void function, so the error is printed here and the result handed to the
        // ASSERT in SetUp.
        EXPECT_TRUE(built.ok) << built.error;
        return built.ok;
    }

    // Frames of the simulated clock, at most maxFrames; with sockets, a short real wait between them lets the
    // server answer, and the bound is real time instead.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000, bool sockets = false) {
        const auto hang = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
        // With sockets maxFrames is ignored and the deadline counts; without them 3000 frames are
        // 50 simulated seconds.
        for (int i = 0; sockets ? std::chrono::steady_clock::now() < hang : i < maxFrames; ++i) {
            if (done()) return true;
            Step();
            if (sockets) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The last Step may have fulfilled the condition after the last look at it.
        return done();
    }
    void Step() {
        // The count goes up after the step, so callbacks that run during the first step still
        // record frame 0, as do those that run inside Preload.
        folders.Runtime().Step(1.0f / 60);
        ++frame;
    }

    // The address as the manager uses it, in requests and messages; LiveFile gives the place on
    // disk for a test to read, change or remove.
    static std::string LivePath(const std::string& bundle) { return SubGameBundleManager::ResRoot() + bundle; }
    fs::path LiveFile(const std::string& bundle) const { return folders.LivePackage("game") / bundle; }
    fs::path ShippedFile(const std::string& bundle) const { return folders.ShippedPackage("game") / bundle; }
    // Serves the live bundle file, or the bytes given, at "/" + bundle.
    std::string Serve(const std::string& bundle, std::optional<std::string> bytes = std::nullopt) {
        // Without given bytes the live file has to exist at the time of the call.
        test_support::WriteFile(folders.Root() / "served" / bundle, bytes ? *bytes : PackageTestFolders::Read(LiveFile(bundle)));
        return server->Url("/" + bundle);
    }

    // The callbacks keep a reference to o, so the Outcome has to outlive the routine. It may
    // already be filled when this returns.
    engine::RoutineHandle Preload(const std::string& name, const std::string& path, Outcome& o, bool retry = true) {
        return manager->StartRoutine(manager->PreloadBundleRoutine(
            name, path,
            [this, &o](Bundle b) {
                o.bundle = std::move(b);
                o.succeeded = true;
                o.frame = frame;
            },
            [&o](float p) { o.progress.push_back(p); },
            [this, &o](const std::runtime_error& e) {
                o.error = e.what();
                o.frame = frame;
            },
            retry, 0));
    }
    static bool Cached(const std::string& name) {
        // An entry with a null bundle counts as cached too, since just the key is looked up.
        const auto& dic = SubGameBundleManager::Fields().bundleDic;
        return dic && dic->count(name);
    }

    using PackageTestFolders = package_test::PackageTestFolders;
    // Declared before the server and so destroyed after it, as the served folder lies inside.
    PackageTestFolders folders;
    test_support::LogCapture log;
    SubGameBundleManager* manager = nullptr;
    std::unique_ptr<testserver::TestServer> server;
    int frame = 0;
};

} // namespace preload_test
