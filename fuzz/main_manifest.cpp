// The main manifest: any text reads or is refused with a reason, and what it writes reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/AssetBundleManifest.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::shared_ptr<engine::AssetBundleManifest> manifest = engine::AssetBundleManifest::FromJson(text, &error);
    // A null manifest is a valid outcome for arbitrary text; what is checked is that error got
    // filled.
    if (!manifest) {
        FUZZ_CHECK(!error.empty(), "a refused manifest gives no reason");
        return 0;
    }
    // Looks up names the manifest itself lists and drops the results: the calls only have to
    // survive.
    for (const std::string& bundle : manifest->GetAllAssetBundles()) {
        (void)manifest->GetAllDependencies(bundle);
        (void)manifest->GetAssetBundleHash(bundle);
    }
    // The reference is this first writing, not the input, which may be laid out differently and
    // still read.
    const std::string written = manifest->ToJson();
    std::shared_ptr<engine::AssetBundleManifest> back = engine::AssetBundleManifest::FromJson(written, &error);
    FUZZ_CHECK(back != nullptr, "the written manifest does not read back");
    FUZZ_CHECK(back->ToJson() == written, "the written manifest reads back otherwise");
    return 0;
}
