/*
 * Reads a JSON package description into plain structs and checks the shape of each member it
 * takes. Load fetches the text and passes it to Parse, which hands each bundle to ReadBundle and
 * the lists of texts to ReadStrings. The first problem ends the reading, and the caller gets an
 * empty optional instead of a half-filled description. Absent optional members keep the defaults
 * declared in the structs.
 */
#include "tools/pack/lib/PackageDescription.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"

namespace pack {
namespace {

using nlohmann::json;

// The error receiver is optional, so a caller that only needs success or failure may pass null.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// An absent or null member counts as an empty list. Texts are appended to out as they are read, so
// after a failure it may hold the leading ones; the callers then discard it.
bool ReadStrings(const json& object, const char* key, std::vector<std::string>& out, const std::string& where,
                 std::string* error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_array()) return Fail(error, where + ": \"" + key + "\" must be a list of texts");
    for (const auto& v : *it) {
        if (!v.is_string()) return Fail(error, where + ": \"" + key + "\" must be a list of texts");
        out.push_back(v.get<std::string>());
    }
    return true;
}

bool ReadBundle(const json& b, BundleDescription& bundle, std::size_t index, std::string* error) {
    // Until the name is known, messages identify the bundle by its position counted from 0.
    std::string where = "bundle " + std::to_string(index);
    if (!b.is_object()) return Fail(error, where + " is not an object");
    auto name = b.find("name");
    if (name == b.end() || !name->is_string()) return Fail(error, where + " has no \"name\"");
    bundle.name = name->get<std::string>();
    where = "bundle \"" + bundle.name + "\"";
    if (!ReadStrings(b, "sources", bundle.sources, where, error) || !ReadStrings(b, "scenes", bundle.scenes, where, error) ||
        !ReadStrings(b, "dependencies", bundle.dependencies, where, error))
        return false;
    if (auto it = b.find("loadOrder"); it != b.end()) {
        // The type is tested before the value is read, since get would throw on a text. Comparing
        // as 64-bit comes before the narrowing, so 3000000000 is refused instead of wrapping to a
        // negative number.
        if (!it->is_number_integer() || it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            it->get<int64_t>() > std::numeric_limits<int32_t>::max())
            return Fail(error, where + ": \"loadOrder\" must be a 32-bit integer");
        bundle.loadOrder = it->get<int32_t>();
    }
    // The pairs hold pointers into bundle, so one loop body serves both switches, and an absent
    // key leaves the default in place.
    for (auto [key, field] : {std::pair<const char*, bool*>{"embedded", &bundle.embedded}, {"compress", &bundle.compress}}) {
        if (auto it = b.find(key); it != b.end()) {
            if (!it->is_boolean()) return Fail(error, where + ": \"" + key + "\" must be true or false");
            *field = it->get<bool>();
        }
    }
    return true;
}

} // namespace

std::optional<PackageDescription> PackageDescription::Parse(std::string_view text, std::string* error) {
    // With exceptions off, malformed text comes back as a discarded value and is reported like any
    // other wrong root.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Fail(error, "the description is not a JSON object");
        return std::nullopt;
    }
    PackageDescription d;
    auto package = root.find("package");
    if (package == root.end() || !package->is_string()) {
        Fail(error, "the description has no \"package\" name");
        return std::nullopt;
    }
    d.package = package->get<std::string>();
    if (auto v = root.find("version"); v != root.end()) {
        // The parser stores whole numbers without a minus sign as unsigned, so 3 passes, while -1
        // and 3.0 fail the type test and 4294967296 fails the range test.
        if (!v->is_number_unsigned() || v->get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
            Fail(error, "\"version\" must be an unsigned 32-bit integer");
            return std::nullopt;
        }
        d.version = v->get<uint32_t>();
    }
    auto bundles = root.find("bundles");
    if (bundles == root.end() || !bundles->is_array()) {
        Fail(error, "the description has no \"bundles\" list");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bundles->size(); ++i) {
        BundleDescription b;
        if (!ReadBundle((*bundles)[i], b, i, error)) return std::nullopt;
        d.bundles.push_back(std::move(b));
    }
    if (auto p = root.find("packages"); p != root.end() && !p->is_null()) {
        if (!p->is_object()) {
            Fail(error, "\"packages\" must map list names to asset paths");
            return std::nullopt;
        }
        std::map<std::string, std::vector<std::string>> lists;
        for (const auto& [listName, assets] : p->items()) {
            std::vector<std::string> paths;
            // ReadStrings looks a member up by key, so the list is wrapped in a small object to
            // reuse its checks. A null list therefore reads as an empty one.
            json holder = {{"assets", assets}};
            if (!ReadStrings(holder, "assets", paths, "package list \"" + listName + "\"", error)) return std::nullopt;
            lists.emplace(listName, std::move(paths));
        }
        // Set even when the object has no lists: an empty "packages" still makes the builder write
        // "ResourcesPackage.cfg", while an absent or null one does not.
        d.packages = std::move(lists);
    }
    return d;
}

std::optional<PackageDescription> PackageDescription::Load(const std::filesystem::path& path, std::string* error) {
    auto text = engine::AtomicFile::Read(path);
    if (!text) {
        Fail(error, "cannot read the description " + path.string());
        return std::nullopt;
    }
    return Parse(*text, error);
}

} // namespace pack
