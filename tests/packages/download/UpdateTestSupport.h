#pragma once
// Helpers of the download tests: stepping the simulated clock while pool threads finish their transfers,
// and reading or rewriting a built package's two manifests.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetPath.h"
#include "engine/assets/BundleArchive.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Md5.h"
#include "packages/layout/Common.h"
#include "packages/records/ResourcesManifest.h"
#include "tests/support/WaitLimit.h"

namespace update_test {

namespace fs = std::filesystem;

// The transfers run on pool threads in real time; the wait is bounded by real time only.
using test_support::StepUntil;

inline std::shared_ptr<engine::AssetBundleManifest> MainManifest(const fs::path& packageFolder) {
    return Common::LoadMainManifestByPath((packageFolder / Common::MAIN_MANIFEST_FILE_NAME).string());
}

// Writes a main manifest file listing these bundles.
inline void WriteMainManifest(const fs::path& packageFolder, std::vector<engine::AssetBundleManifest::BundleInfo> infos) {
    engine::AssetBundleManifest manifest(std::move(infos));
    engine::BundleArchivePayload payload;
    payload.path = engine::AssetPath::ToLower(engine::AssetBundleManifest::ASSET_NAME);
    payload.kind = engine::AssetBundleManifest::KIND;
    payload.bytes = manifest.ToJson();
    engine::AtomicFile::Write(packageFolder / Common::MAIN_MANIFEST_FILE_NAME,
                              engine::BundleArchive::Write(engine::AssetBundleManifest::MANIFEST_BUNDLE_NAME, {}, {payload}));
}

// Lists one more bundle, with these bytes, in both manifests of a built package (names the builder refuses too).
inline void AddBundle(const fs::path& packageFolder, const std::string& name, const std::string& bytes,
                      bool writeFile = true) {
    auto main = MainManifest(packageFolder);
    std::vector<engine::AssetBundleManifest::BundleInfo> infos = main->Bundles();
    infos.push_back({name, engine::Hash128(engine::Md5::Of(bytes)), {}});
    WriteMainManifest(packageFolder, infos);
    const std::string file = (packageFolder / Common::RESOURCES_MANIFEST_FILE_NAME).string();
    auto raw = ResourcesManifestRawData::Load(file);
    ResourcesManifestRawData::BundleEntry entry;
    entry.AssetBundleName = name;
    entry.Size = static_cast<int64_t>(bytes.size());
    raw->AssetBundles.Add(name, entry);
    raw->Save(file);
    if (writeFile) engine::AtomicFile::Write(packageFolder / name, bytes);
}

// Every bundle the folder's main manifest lists is there with its hash.
inline ::testing::AssertionResult IsWhole(const fs::path& packageFolder) {
    auto main = MainManifest(packageFolder);
    if (!main) return ::testing::AssertionFailure() << "no main manifest in " << packageFolder;
    if (!ResourcesManifest::Load((packageFolder / Common::RESOURCES_MANIFEST_FILE_NAME).string()))
        return ::testing::AssertionFailure() << "no resources manifest in " << packageFolder;
    for (const auto& info : main->Bundles()) {
        auto digest = engine::Md5::OfFile(packageFolder / info.name);
        if (!digest) return ::testing::AssertionFailure() << info.name << " is missing";
        if (engine::Hash128(*digest) != info.hash) return ::testing::AssertionFailure() << info.name << " has another hash";
    }
    return ::testing::AssertionSuccess();
}

inline std::uint32_t Version(const fs::path& packageFolder) {
    auto raw = ResourcesManifestRawData::Load((packageFolder / Common::RESOURCES_MANIFEST_FILE_NAME).string());
    return raw ? raw->Version : 0;
}

} // namespace update_test
