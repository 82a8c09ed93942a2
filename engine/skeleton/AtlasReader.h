#pragma once
// Reads the atlas text (format in engine/skeleton/README.md) into pages and regions.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Texture2D.h"
#include "engine/skeleton/Atlas.h"

namespace engine::skeleton {

class AtlasReader {
public:
    // Finds a page's picture by the file name the text gives; none leaves the page without a texture.
    using PictureLookup = std::function<std::shared_ptr<Texture>(const std::string& file)>;

    // None, with the line and the reason in error, for text that is not an atlas.
    static std::shared_ptr<Atlas> Read(std::string_view text, const PictureLookup& pictures, std::string* error = nullptr);
};

} // namespace engine::skeleton
