#pragma once
// Reads a picture that the Java host's image loader stored in its disk cache: the file is named by the
// lower-case MD5 of the picture's address followed by ".1", directly under PICASSO_ROOT(). Each address's key
// is computed once per run and remembered.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"

namespace MoreGame {

class NativeCachedFile {
public:
    // The app's temporary cache folder followed by "/cache/picasso-cache/".
    static std::string PICASSO_ROOT();
    // 32 lower-case hexadecimal digits of the MD5 digest of the address's UTF-8 bytes.
    static std::string GetPicassoKey(const std::string& url);
    // A new texture owned by the caller, named by its instance number; none for an empty address or a file
    // that is not in the cache. Bytes that do not decode leave the 2 x 2 texture as it was.
    static std::shared_ptr<engine::Texture2D> GetPicassoTexture(const std::string& url);

    // Addresses whose key is remembered, and how many keys were computed for them.
    static std::size_t CachedKeyCount();
    static std::size_t KeysComputed();

    static void Bind(engine::lua::ClassBuilder<NativeCachedFile>& c);
};

} // namespace MoreGame
