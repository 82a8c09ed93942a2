#pragma once
// Refuses bundles whose bytes do not match the MD5 hash their package's main manifest gives them. Every
// load path checks: a bundle file before it is opened, a copy from the shipped folder, and bytes that came
// through a web request. A file is hashed once per run; its verdict is kept until the file changes (its
// size or modification time) or Forget is called for it.
#include <string>
#include <string_view>

namespace engine {
class AssetBundleManifest;
struct Hash128;
} // namespace engine

class BundleHashCheck {
public:
    // True when the bytes match, or when the manifest is none or gives the bundle no hash (nothing to check
    // against). A mismatch logs one error line naming the bundle and where the bytes came from.
    static bool CheckBytes(const engine::AssetBundleManifest* manifest, const std::string& bundleName,
                           std::string_view bytes, const std::string& source);
    // The same for a file; false for a file that cannot be read while a hash is expected.
    static bool CheckFile(const engine::AssetBundleManifest* manifest, const std::string& bundleName,
                          const std::string& path);
    // Drops the kept verdict of a file that was replaced.
    static void Forget(const std::string& path);

    // The hash the manifest gives the bundle; the invalid hash when none is known.
    static engine::Hash128 ExpectedHash(const engine::AssetBundleManifest* manifest, const std::string& bundleName);
    static bool Matches(const engine::Hash128& expected, std::string_view bytes);
};
