/*
 * Finds a picture in the host loader's disk cache and turns it into a texture. GetPicassoTexture
 * maps the address to its key, through a run-wide table, and the key to a path, then reads and
 * decodes the file.
 */
#include "shell/promotion/NativeCachedFile.h"

#include <filesystem>
#include <unordered_map>

#include "core/services/CryptUtils.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/AtomicFile.h"

namespace MoreGame {
namespace {

// mCachedKey of the run: filled on use, never emptied.
struct CachedKeys {
    std::unordered_map<std::string, std::string> mCachedKey;
    // Counts every hash made, including direct calls of GetPicassoKey, which bypass the table, so
    // it can exceed the table's size.
    std::size_t computed = 0;
};

CachedKeys& Keys() { return engine::Runtime::Get().Service<CachedKeys>(); }

// Changes ASCII letters only and ignores the locale, which is enough for hexadecimal digits.
std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

} // namespace

std::string NativeCachedFile::PICASSO_ROOT() { return engine::Application::temporaryCachePath() + "/cache/picasso-cache/"; }

std::string NativeCachedFile::GetPicassoKey(const std::string& url) {
    ++Keys().computed;
    return Lower(CryptUtils::Md5(url));
}

std::shared_ptr<engine::Texture2D> NativeCachedFile::GetPicassoTexture(const std::string& url) {
    if (url.empty()) return nullptr;
    CachedKeys& keys = Keys();
    auto found = keys.mCachedKey.find(url);
    // The key is remembered even if the file turns out to be missing, so a later try repeats the
    // file check but not the hash.
    if (found == keys.mCachedKey.end()) found = keys.mCachedKey.emplace(url, GetPicassoKey(url)).first;
    const std::string path = PICASSO_ROOT() + found->second + ".1";
    std::error_code ec;
    // With the error code overload, a file system error reads as "not cached" and does not throw.
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Info("File not in picasso cache: " + url);
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false);
    // If the read fails, the 2 x 2 texture is still returned, so a non-null result does not prove
    // that a picture was loaded.
    if (std::optional<std::string> bytes = engine::AtomicFile::Read(path)) texture->LoadImage(*bytes);
    texture->name = std::to_string(texture->GetInstanceID());
    return texture;
}

std::size_t NativeCachedFile::CachedKeyCount() { return Keys().mCachedKey.size(); }
std::size_t NativeCachedFile::KeysComputed() { return Keys().computed; }

void NativeCachedFile::Bind(engine::lua::ClassBuilder<NativeCachedFile>& c) {
    c.Static("PICASSO_ROOT", &NativeCachedFile::PICASSO_ROOT);
    c.Static("GetPicassoKey", &NativeCachedFile::GetPicassoKey);
    c.Static("GetPicassoTexture", &NativeCachedFile::GetPicassoTexture);
}

} // namespace MoreGame
