#pragma once
// A run of the app on scratch folders whose paths hold a blank: the shipped data folder, the persistent
// folder and the temporary cache, with packages built by the package builder into the shipped folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/SettingReader.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tools/pack/lib/PackageBuilder.h"

namespace package_test {

namespace fs = std::filesystem;

struct BundleSpec {
    std::string name;                 // e.g. "game/ui"
    std::vector<std::string> assets;  // source-relative files, e.g. "Assets/Game/UI/a.prefab"
    std::string content = "{}";       // the bytes every asset of the bundle holds
    int loadOrder = 255;
    bool embedded = false;
};

class PackageTestFolders {
public:
    PackageTestFolders() : m_root("packages test") {
        m_shipped = m_root.Path() / "shipped data";
        m_persistent = m_root.Path() / "persistent data";
        m_cache = m_root.Path() / "temp cache";
        fs::create_directories(m_shipped);
        fs::create_directories(m_persistent);
        fs::create_directories(m_cache);
        NewRuntime();
    }
    ~PackageTestFolders() {
        SettingReader::ResetCache();
        m_runtime.reset();
        engine::PlayerPrefs::SetStore(nullptr);
    }

    // Drops the running app and starts a new one on the same folders (settings and preferences kept).
    void NewRuntime(const std::string& settingsJson = "") {
        if (!settingsJson.empty()) m_settings = settingsJson;
        SettingReader::ResetCache();
        m_runtime.reset();
        // The host answers the app version name (action 18).
        test_support::WriteFile(m_shipped / "host_answers.json",
                                R"({"zn.utils.KXLibraryAndroid": {"android_callaction_retstring": {"18": ")" +
                                    m_appVersion + "\"}}}");
        engine::RuntimeOptions options;
        options.app.persistentDataPath = m_persistent;
        options.app.streamingAssetsPath = m_shipped;
        options.app.temporaryCachePath = m_cache;
        options.app.version = m_appVersion;
        m_runtime = std::make_unique<engine::Runtime>(options);
        engine::EngineSetupOptions setup;
        setup.openPreferences = false;
        engine::InstallEngine(*m_runtime, setup);
        engine::PlayerPrefs::SetStore(m_preferences); // the preferences outlive a run, as the store file does
        engine::Resources::Register("SettingAsset", std::make_shared<engine::DataAsset>(
                                                        "SettingAsset", nlohmann::ordered_json::parse(m_settings)));
    }
    void SetAppVersion(const std::string& version) { m_appVersion = version; }

    // Builds a package with the package builder into dest (by default the shipped "AssetBundle/<package>").
    pack::PackageBuildResult Build(const std::string& package, uint32_t version, const std::vector<BundleSpec>& bundles,
                                   fs::path dest = {}, const pack::PackageBuildOptions& options = {}) {
        pack::PackageDescription description;
        description.package = package;
        description.version = version;
        fs::path src = m_root.Path() / ("src " + package + " " + std::to_string(version) + " " + std::to_string(++m_builds));
        for (const auto& b : bundles) {
            pack::BundleDescription d;
            d.name = b.name;
            d.loadOrder = b.loadOrder;
            d.embedded = b.embedded;
            for (const auto& a : b.assets) {
                test_support::WriteFile(src / a, b.content);
                d.sources.push_back(a);
            }
            description.bundles.push_back(d);
        }
        if (dest.empty()) dest = ShippedPackage(package);
        fs::create_directories(src);
        return pack::PackageBuilder::Build(description, src, dest, options);
    }

    fs::path ShippedPackage(const std::string& package) const { return m_shipped / "AssetBundle" / package; }
    fs::path LivePackage(const std::string& package) const { return m_persistent / "AssetBundle" / package; }
    const fs::path& Shipped() const { return m_shipped; }
    const fs::path& Persistent() const { return m_persistent; }
    const fs::path& Cache() const { return m_cache; }
    const fs::path& Root() const { return m_root.Path(); }
    engine::Runtime& Runtime() { return *m_runtime; }

    static std::string Read(const fs::path& path) { return engine::AtomicFile::Read(path).value_or(""); }

    // Runs a routine on a fresh object until it ends (at most maxFrames frames); answers whether it ended.
    bool RunRoutine(engine::Routine routine, int maxFrames = 600) {
        engine::SceneObject* host = engine::SceneObject::Create("routine host");
        auto* owner = host->AddComponent<engine::Component>();
        engine::RoutineHandle handle = owner->StartRoutine(std::move(routine));
        for (int i = 0; i < maxFrames && !handle.IsDone(); ++i) m_runtime->Step(1.0f / 60);
        return handle.IsDone();
    }

private:
    test_support::TempFolder m_root;
    fs::path m_shipped, m_persistent, m_cache;
    std::string m_settings = R"({"IsNeedHotFix": true})";
    std::string m_appVersion = "1.0.0";
    int m_builds = 0;
    std::shared_ptr<engine::PreferencesStore> m_preferences = std::make_shared<engine::PreferencesStore>();
    std::unique_ptr<engine::Runtime> m_runtime;
};

} // namespace package_test
