/*
 * Compares the MD5 digest of a bundle's bytes with the hash from the main manifest and logs each
 * refusal. Bytes in memory are hashed on every call; files go through a table, keyed by path and
 * owned by the current runtime, that hands back an earlier digest while size and write time stay
 * the same. An expected hash that is not valid leaves nothing to compare with, so both forms pass
 * then.
 */
#include "packages/manager/BundleHashCheck.h"

#include <filesystem>
#include <map>
#include <optional>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Hash128.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/Md5.h"

namespace fs = std::filesystem;

namespace {

// The digest of each file hashed in this run, with what the file looked like then.
struct HashedFiles {
    struct Entry {
        std::uintmax_t size = 0;
        fs::file_time_type written;
        engine::Md5::Digest digest{};
    };
    std::map<std::string, Entry> files;
};

// Null without a current runtime; CheckFile then hashes the file on each call.
HashedFiles* Files() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? &rt->Service<HashedFiles>() : nullptr;
}

void LogRefused(const std::string& bundleName, const std::string& source) {
    engine::Log::Error("Bundle " + bundleName + " does not match its hash in the main manifest, refused: " + source);
}

} // namespace

engine::Hash128 BundleHashCheck::ExpectedHash(const engine::AssetBundleManifest* manifest, const std::string& bundleName) {
    return manifest ? manifest->GetAssetBundleHash(bundleName) : engine::Hash128();
}

bool BundleHashCheck::Matches(const engine::Hash128& expected, std::string_view bytes) {
    return !expected.isValid() || engine::Hash128(engine::Md5::Of(bytes)) == expected;
}

bool BundleHashCheck::CheckBytes(const engine::AssetBundleManifest* manifest, const std::string& bundleName,
                                 std::string_view bytes, const std::string& source) {
    if (Matches(ExpectedHash(manifest, bundleName), bytes)) return true;
    LogRefused(bundleName, source);
    return false;
}

bool BundleHashCheck::CheckFile(const engine::AssetBundleManifest* manifest, const std::string& bundleName,
                                const std::string& path) {
    engine::Hash128 expected = ExpectedHash(manifest, bundleName);
    if (!expected.isValid()) return true;
    std::error_code sizeError, timeError;
    std::uintmax_t size = fs::file_size(path, sizeError);
    fs::file_time_type written = fs::last_write_time(path, timeError);
    HashedFiles* files = Files();
    std::optional<engine::Md5::Digest> digest;
    // When size or time cannot be read, an entry could not be told from a stale one, so the table
    // is neither searched nor filled.
    if (files && !sizeError && !timeError) {
        auto it = files->files.find(path);
        if (it != files->files.end() && it->second.size == size && it->second.written == written)
            digest = it->second.digest;
    }
    // The table keeps the digest rather than the verdict, so a new manifest with another hash is
    // judged without reading the file again.
    if (!digest) {
        digest = engine::Md5::OfFile(path);
        if (digest && files && !sizeError && !timeError) files->files[path] = {size, written, *digest};
    }
    // No digest while a hash is expected counts as a mismatch.
    if (digest && engine::Hash128(*digest) == expected) return true;
    LogRefused(bundleName, path);
    return false;
}

void BundleHashCheck::Forget(const std::string& path) {
    if (HashedFiles* files = Files()) files->files.erase(path);
}
