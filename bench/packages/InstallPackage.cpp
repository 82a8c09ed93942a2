// Installing a 200-bundle package from the shipped folder into the live folder, beside `cp -r` of the same
// tree. The install copies one bundle per frame, so its time is the frames plus the copies.
// Goal: ratio install / cp -r reported; it is expected above 1.0 (one frame per file by design).
#include <benchmark/benchmark.h>

#include "bench/packages/AppStart.h"
#include "bench/support/ComparisonReporter.h"
#include "bench/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/config/SettingReader.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/manager/PackageLaunch.h"
#include "packages/records/ResourcesManifestRawData.h"

namespace {

namespace fs = std::filesystem;

// Times the package's own install routine against a shell copy of the same folder tree. Root
// builds that tree once, on first use, and both benchmarks read from it while writing to separate
// folders beside it. Each iteration starts by deleting its previous result, so that deletion is
// part of both times. main removes the whole tree after the ratio is printed.
constexpr int BUNDLES = 200;
constexpr size_t BUNDLE_BYTES = 32 * 1024;

const fs::path& Root() {
    // The initialiser runs once, so both benchmarks share one source tree. It aborts without a
    // folder, since every later path is built on this one.
    static const fs::path root = [] {
        const fs::path r = benchsupport::MakeTempFolder("install bench ");
        if (r.empty()) std::abort();
        fs::path package = r / "shipped" / "AssetBundle" / "game";
        ResourcesManifestRawData raw;
        raw.Version = 1;
        std::string bytes(BUNDLE_BYTES, 'b');
        for (int i = 0; i < BUNDLES; ++i) {
            ResourcesManifestRawData::BundleEntry entry;
            // Twenty bundles share a folder, which makes ten folders: bundle 57 becomes
            // game/b2/bundle57. The same name serves as file path and manifest key, so the two
            // cannot drift apart.
            entry.AssetBundleName = "game/b" + std::to_string(i / 20) + "/bundle" + std::to_string(i);
            fs::create_directories((package / entry.AssetBundleName).parent_path());
            std::ofstream(package / entry.AssetBundleName, std::ios::binary) << bytes;
            raw.AssetBundles.Add(entry.AssetBundleName, entry);
        }
        raw.Save((package / "ResourcesManifest.cfg").string());
        std::ofstream(package / "AssetBundle", std::ios::binary) << "manifest";
        return r;
    }();
    return root;
}

void Install(benchmark::State& state) {
    engine::Log::SetConsoleEcho(false);
    engine::Log::SetEnabled(false);
    for (auto _ : state) {
        // Without this, later iterations would find the files of the one before and no longer
        // measure a first install.
        fs::remove_all(Root() / "persistent");
        engine::RuntimeOptions options;
        options.app.persistentDataPath = Root() / "persistent";
        options.app.streamingAssetsPath = Root() / "shipped";
        // A new runtime for each iteration, destroyed at its end, so that no install starts with
        // the objects of the last.
        engine::Runtime runtime(options);
        benchsupport::StartApp(runtime, "{}");
        auto fields = std::make_shared<PackageManagerState>();
        fields->GamePackName = "game";
        auto* owner = engine::SceneObject::Create("bench")->AddComponent<engine::Component>();
        engine::RoutineHandle handle = owner->StartRoutine(PackageLaunch::CopyAllInitialFiles(fields, nullptr));
        while (!handle.IsDone()) runtime.Step(1.0f / 60);
        SettingReader::ResetCache();
    }
    engine::PlayerPrefs::SetStore(nullptr);
}

void CopyTree(benchmark::State& state) {
    // The quotes are needed because the temporary folder's name contains a space.
    std::string command = "cp -r '" + (Root() / "shipped" / "AssetBundle").string() + "' '" + (Root() / "copy").string() + "'";
    for (auto _ : state) {
        // cp -r creates the target when it is absent but copies into it when it exists, so a
        // leftover folder would give copy/AssetBundle instead of the same tree.
        fs::remove_all(Root() / "copy");
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Install", Install)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CopyTree", CopyTree)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    // The two values must keep the order and types of %d and %zu in the text. When no ratio could
    // be printed, the program exits with 1.
    const bool printed = benchsupport::RunAndPrintTimeRatio(
        "Install", "CopyTree", "Installing %d bundles of %zu bytes: ratio install / cp -r = %.3f\n", BUNDLES,
        BUNDLE_BYTES);
    fs::remove_all(Root());
    return printed ? 0 : 1;
}
