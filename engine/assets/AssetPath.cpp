/*
 * Pure text functions on "/"-separated paths that never touch the file system. Extension builds on
 * FileName, and WithoutExtension and Stem build on Extension, so all of them agree on what counts
 * as an extension.
 */
#include "engine/assets/AssetPath.h"

#include <cctype>

namespace engine {

std::string AssetPath::ToLower(std::string_view text) {
    std::string out(text);
    // The cast matters: std::tolower is undefined for negative values, which bytes above 0x7F
    // become where char is signed. Length never changes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string AssetPath::Normalize(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string AssetPath::FileName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string AssetPath::Extension(std::string_view path) {
    std::string file = FileName(path);
    auto dot = file.rfind('.');
    // A leading dot starts a hidden file's name, not an extension: ".config" gives "", while
    // "a.tar.gz" gives ".gz". Searching only the file name keeps the dot in "v1.2/readme" out.
    if (dot == std::string::npos || dot == 0) return {};
    return ToLower(std::string_view(file).substr(dot));
}

std::string AssetPath::WithoutExtension(std::string_view path) {
    std::string ext = Extension(path);
    // Only the length of the lower-cased extension is used, so the rest keeps its case:
    // "UI/Icon.PNG" loses 4 characters and gives "UI/Icon".
    return std::string(path.substr(0, path.size() - ext.size()));
}

std::string AssetPath::Stem(std::string_view path) { return WithoutExtension(FileName(path)); }

std::string AssetPath::Folder(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

bool AssetPath::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Checks run in order and the first failure gives the reason; why is left untouched on success.
bool AssetPath::IsSafeRelative(std::string_view path, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return fail("is empty");
    if (path.front() == '/') return fail("begins with \"/\"");
    if (path.find('\\') != std::string_view::npos) return fail("holds a backslash");
    if (path.find("..") != std::string_view::npos) return fail("holds \"..\"");
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return fail("holds a control character");
    std::size_t start = 0;
    // The "<=" allows one more round after a trailing slash: for "a/" start reaches 2, the part is
    // empty and the path is refused.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty()) return fail("has an empty component");
        if (part == ".") return fail("has a \".\" component");
        start = end + 1;
    }
    return true;
}

} // namespace engine
