#pragma once
// The one table from file extension to stored asset kind, for built-in resources and the package builder.
#include <string>
#include <vector>

namespace engine {

class AssetFileTypes {
public:
    struct Entry {
        const char* extension; // lower case, dot included
        const char* kind;
    };
    static const std::vector<Entry>& Table();

    // "" when the extension (any case, dot included) is not an asset file.
    static std::string KindForExtension(const std::string& extension);
    static std::string KindForPath(const std::string& path);

    // Import settings beside a picture: "<file>.meta.json". Such files are not assets themselves.
    static constexpr const char* META_SUFFIX = ".meta.json";
    static bool IsMetaFile(const std::string& path);
};

} // namespace engine
