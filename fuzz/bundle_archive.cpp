// Bundles: the archive index is checked against the bytes, and a bundle that loads hands out its assets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleArchive.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "fuzz/FuzzCheck.h"

// Runs an input through both BundleArchive::Parse and AssetBundle::LoadFromMemory, which must
// agree on whether it is a bundle. An accepted one then has its assets and scene documents
// requested by listed name, with the results ignored, before it is unloaded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the runtime is built on the first input and shared by later ones. Console echo is
    // turned off before it is built.
    static engine::Runtime* runtime = [] {
        engine::Log::SetConsoleEcho(false);
        return new engine::Runtime();
    }();
    (void)runtime;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::BundleArchiveIndex index;
    std::size_t payloadStart = 0;
    std::string error;
    const bool parsed = engine::BundleArchive::Parse(bytes, index, payloadStart, &error);
    FUZZ_CHECK(parsed || !error.empty(), "a refused bundle gives no reason");
    FUZZ_CHECK(!parsed || payloadStart <= bytes.size(), "the payload starts past the end");

    std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromMemory(bytes);
    FUZZ_CHECK(!bundle == !parsed, "the loader and the index disagree");
    if (!bundle) return 0;
    for (const std::string& name : bundle->GetAllAssetNames()) (void)bundle->LoadAsset(name);
    for (const std::string& scene : bundle->GetAllScenePaths()) (void)bundle->GetSceneDocument(scene);
    bundle->Unload(true);
    return 0;
}
