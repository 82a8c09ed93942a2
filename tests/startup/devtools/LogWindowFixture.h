/*
 * Start fills the runtime options, creates the runtime and installs the engine on it; Frames then
 * steps it at 60 frames a second. A test must call Start before Frames, as rt is null until then.
 * Two free functions locate the resource folder and write a log line from another thread.
 */
#pragma once
// A runtime on a 1080 x 1920 screen with the engine installed on the app's built-in resources
// (sample/resources), for the on-screen log windows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <filesystem>
#include <memory>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ThreadPool.h"
#include "engine/setup/EngineSetup.h"
#include "tests/support/LogCapture.h"

inline std::filesystem::path SampleResources() {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    // Without the variable the root comes from this header's own path: four parent steps drop the
    // file name, devtools, startup and tests.
    const std::filesystem::path base = root ? std::filesystem::path(root)
                                            : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return base / "sample" / "resources";
}

// Writes one log line from a pool thread and returns once it is written.
inline void LogFromPoolThread(engine::LogType type, const std::string& text) {
    std::atomic<bool> done{false};
    // The lambda refers to this call's locals and arguments, so the function must not return
    // before done is set.
    engine::ThreadPool::Shared().Post([&] {
        engine::Log::Write(type, text);
        done = true;
    });
    while (!done) std::this_thread::yield();
}

class LogWindowFixture : public ::testing::Test {
protected:
    static constexpr int W = 1080, H = 1920;

    void Start(bool isEditor = false, bool isDebugBuild = true, bool withResources = true) {
        engine::RuntimeOptions o;
        o.screen.width = W;
        o.screen.height = H;
        o.screen.safeArea = engine::Rect(0, 0, W, H);
        o.app.isEditor = isEditor;
        o.app.isDebugBuild = isDebugBuild;
        rt = std::make_unique<engine::Runtime>(o);
        engine::EngineSetupOptions setup;
        if (withResources) setup.resourcesFolder = SampleResources();
        setup.openPreferences = false;
        engine::InstallEngine(*rt, setup);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Step(1.0f / 60);
    }

    // Declared before rt and so destroyed after it: lines written while the runtime is torn down
    // still find a living capture.
    test_support::LogCapture log;
    std::unique_ptr<engine::Runtime> rt;
};
