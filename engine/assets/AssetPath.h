#pragma once
// Path text rules shared by built-in resources, bundles and the package builder. Asset paths are "/"-separated.
#include <string>
#include <string_view>

namespace engine {

class AssetPath {
public:
    static std::string ToLower(std::string_view text);
    // Backslashes become "/"; used for lookups, never for names that get stored.
    static std::string Normalize(std::string_view path);
    // The last component after its last "/".
    static std::string FileName(std::string_view path);
    // The extension of the last component, dot included, in lower case; "" when it has none.
    static std::string Extension(std::string_view path);
    // The path with the extension of its last component cut off.
    static std::string WithoutExtension(std::string_view path);
    // The last component without its extension.
    static std::string Stem(std::string_view path);
    // The folder part, without the trailing "/"; "" for a bare file name.
    static std::string Folder(std::string_view path);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

    // A relative "/"-separated path that cannot leave its root: not empty, no leading "/", no backslash,
    // no ".." anywhere, no empty or "." component, no control characters. The reason goes to why.
    static bool IsSafeRelative(std::string_view path, std::string* why = nullptr);
};

} // namespace engine
