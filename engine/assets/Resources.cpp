/*
 * Finds assets by relative path and wanted kind, first among objects registered in code, then
 * among the files below the root. Load picks the file; LoadFile reads it in its stored kind and,
 * if another kind is wanted, has AssetKindRegistry derive that from the stored object, caching
 * both. Registered objects are derived and cached in a similar way by LoadRegistered. The public
 * functions that touch the shared ResourceState hold its mutex throughout, even while loaders run.
 * SetRoot has to come before file lookups, since without a root only registered objects are found.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/assets/AssetFileTypes.h"
#include "engine/assets/AssetPath.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The kind is the one the object was registered as, from which other kinds may be served.
struct Registered {
    std::shared_ptr<Object> asset;
    std::string kind;
};

struct ResourceState {
    std::recursive_mutex mutex; // loaders resolve their references through Load again
    fs::path root;
    std::map<std::string, Registered> registered; // lower-case path without extension
    // Keyed by CacheKey. The pointer held here keeps an asset alive until its entry is erased,
    // even when nobody else uses it.
    std::map<std::string, std::shared_ptr<Object>> cache;
};

// The run's built-in resources: each runtime starts with an empty cache and no root.
ResourceState& State() { return RunState<ResourceState>(); }

// A file can be cached once for each kind it is served as; the line break keeps path and kind
// apart.
std::string CacheKey(const std::string& path, const std::string& kind) { return path + '\n' + kind; }

// The folder below the root, each component matched exactly or, failing that, ignoring case.
std::optional<fs::path> ResolveFolder(const fs::path& root, const std::string& folder) {
    fs::path current = root;
    if (folder.empty()) return current;
    std::size_t start = 0;
    while (start <= folder.size()) {
        // For "a/b" the parts are a and b; start then becomes 4, past the size of 3, and the loop
        // ends.
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        std::string part = folder.substr(start, end - start);
        std::error_code ec;
        if (fs::is_directory(current / part, ec)) {
            current /= part;
        } else {
            std::optional<fs::path> match;
            for (fs::directory_iterator it(current, ec), stop; !ec && it != stop; it.increment(ec)) {
                std::string entry = it->path().filename().string();
                if (it->is_directory(ec) && AssetPath::EqualsIgnoreCase(entry, part)) {
                    // Several folders can differ only in letter case. Taking the lowest name in
                    // byte order makes the choice independent of the listing order: a request for
                    // "icons" gets ICONS rather than Icons.
                    if (!match || entry < match->filename().string()) match = it->path();
                }
            }
            if (!match) return std::nullopt;
            current = *match;
        }
        start = end + 1;
    }
    return current;
}

std::string RelativeOf(const fs::path& root, const fs::path& file) {
    return file.lexically_relative(root).generic_string();
}

// A null result stands for both absent and unusable settings, so a bad settings file doesn't by
// itself stop the asset from loading.
nlohmann::json ReadMeta(const fs::path& file) {
    fs::path metaPath = file;
    // Appends to the full file name, extension included, rather than replacing the extension.
    metaPath += AssetFileTypes::META_SUFFIX;
    auto text = AtomicFile::Read(metaPath);
    if (!text) return nullptr;
    auto meta = nlohmann::json::parse(*text, nullptr, false);
    if (meta.is_discarded() || !meta.is_object()) {
        Log::Warning("Import settings " + metaPath.string() + " are not a JSON object; ignored");
        return nullptr;
    }
    return meta;
}

// Loads (or takes from the cache) one resource file and serves it as the wanted kind.
std::shared_ptr<Object> LoadFile(ResourceState& s, const fs::path& file, const std::string& wantedKind) {
    std::string relative = RelativeOf(s.root, file);
    std::string storedKind = AssetFileTypes::KindForPath(relative);
    if (storedKind.empty()) return nullptr;
    // A request for any kind takes the file as stored, so it shares a cache entry with requests
    // that name the stored kind.
    std::string servedKind = AssetKindRegistry::IsAnyKind(wantedKind) ? storedKind : wantedKind;
    if (auto it = s.cache.find(CacheKey(relative, servedKind)); it != s.cache.end()) return it->second;

    AssetLoadContext context;
    context.path = relative;
    context.kind = storedKind;
    context.meta = ReadMeta(file);
    // References inside an asset go through the public Load, so they get the same path checks,
    // registered objects and cache as direct requests.
    context.resolve = [](const std::string& p, const std::string& k) { return Resources::Load(p, k); };

    std::shared_ptr<Object> stored;
    // An earlier request may have cached the stored object already; then only the derivation is
    // left to do and the file's bytes aren't read again.
    if (auto it = s.cache.find(CacheKey(relative, storedKind)); it != s.cache.end()) {
        stored = it->second;
    } else {
        auto bytes = AtomicFile::Read(file);
        if (!bytes) {
            Log::Error("Resource file " + file.string() + " is unreadable");
            return nullptr;
        }
        stored = AssetKindRegistry::Load(storedKind, AssetPath::Stem(relative), *bytes, context);
        if (!stored) return nullptr;
        s.cache[CacheKey(relative, storedKind)] = stored;
    }
    if (servedKind == storedKind) return stored;
    auto served = AssetKindRegistry::Serve(stored, storedKind, servedKind, context);
    // A failed derivation isn't cached, so the next request tries again, while the stored object
    // stays in the cache.
    if (served) s.cache[CacheKey(relative, servedKind)] = served;
    return served;
}

std::shared_ptr<Object> LoadRegistered(ResourceState& s, const std::string& path, const std::string& kind) {
    std::string lower = AssetPath::ToLower(path);
    // Register strips the extension, so the stripped form is tried first. The full form catches
    // names whose last dot doesn't start an extension: with the key "v1.2", a request for "v1.2"
    // is first looked up as "v1" and found on the second try.
    for (const std::string& key : {AssetPath::WithoutExtension(lower), lower}) {
        auto it = s.registered.find(key);
        if (it == s.registered.end() || !AssetKindRegistry::CanServe(it->second.kind, kind)) continue;
        if (AssetKindRegistry::IsAnyKind(kind) || kind == it->second.kind) return it->second.asset;
        // The prefix sets these entries apart from those of files, so that Register, Unregister
        // and UnloadAsset can tell them by their key.
        std::string cacheKey = CacheKey("\x01registered/" + key, kind);
        if (auto c = s.cache.find(cacheKey); c != s.cache.end()) return c->second;
        AssetLoadContext context;
        context.path = path;
        context.kind = it->second.kind;
        auto served = AssetKindRegistry::Serve(it->second.asset, it->second.kind, kind, context);
        if (served) s.cache[cacheKey] = served;
        return served;
    }
    return nullptr;
}

// Normalizes a path and turns away what IsSafeRelative rejects before any lookup happens.
// allowEmpty lets LoadAll take an empty folder as the whole root; the callers that need one
// asset's name pass false.
bool CleanPath(const std::string& path, std::string& clean, bool allowEmpty) {
    clean = AssetPath::Normalize(path);
    while (!clean.empty() && clean.back() == '/') clean.pop_back();
    if (clean.empty()) return allowEmpty;
    std::string why;
    if (!AssetPath::IsSafeRelative(clean, &why)) {
        Log::Warning("Resources: refused path \"" + path + "\": it " + why);
        return false;
    }
    return true;
}

} // namespace

void Resources::SetRoot(const fs::path& root) {
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.root = root;
    // File entries are keyed by their path below the root, so those of the old root would answer
    // for files of the new one. Registered objects stay.
    s.cache.clear();
    std::error_code ec;
    std::vector<fs::path> shaders;
    for (fs::recursive_directory_iterator it(root, ec), stop; !ec && it != stop; it.increment(ec))
        if (it->is_regular_file(ec) && AssetPath::Extension(it->path().filename().string()) == ".shader")
            shaders.push_back(it->path());
    // Directory listings come in no fixed order; sorting makes the shaders load in the same order
    // each time.
    std::sort(shaders.begin(), shaders.end());
    for (const auto& file : shaders) LoadFile(s, file, "");
}

fs::path Resources::Root() {
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.root;
}

std::shared_ptr<Object> Resources::Load(const std::string& path, const std::string& kind) {
    std::string clean;
    if (!CleanPath(path, clean, false)) return nullptr;
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // A registered object hides a file of the same path and is found even when no root is set.
    if (auto asset = LoadRegistered(s, clean, kind)) return asset;
    if (s.root.empty()) return nullptr;

    auto folder = ResolveFolder(s.root, AssetPath::Folder(clean));
    if (!folder) return nullptr;
    std::string wanted = AssetPath::FileName(clean);
    struct Candidate {
        int rank; // 0: exact letter case
        std::string fileName;
        fs::path path;
    };
    std::vector<Candidate> candidates;
    std::error_code ec;
    for (fs::directory_iterator it(*folder, ec), stop; !ec && it != stop; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string fileName = it->path().filename().string();
        std::string storedKind = AssetFileTypes::KindForPath(fileName);
        if (storedKind.empty() || !AssetKindRegistry::CanServe(storedKind, kind)) continue;
        std::string stem = AssetPath::WithoutExtension(fileName);
        // Comparing both the stem and the full name makes the extension optional in requests.
        if (stem == wanted || fileName == wanted)
            candidates.push_back({0, fileName, it->path()});
        else if (AssetPath::EqualsIgnoreCase(stem, wanted) || AssetPath::EqualsIgnoreCase(fileName, wanted))
            candidates.push_back({1, fileName, it->path()});
    }
    // Exact letter case comes first, then byte order of the file name, so a request for "Icon"
    // tries Icon.b before icon.a.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.fileName < b.fileName;
    });
    // A candidate that fails to load gives way to the next. The cache is consulted inside
    // LoadFile, after the listing, so a cached asset is still found only while its file is there.
    for (const auto& c : candidates)
        if (auto asset = LoadFile(s, c.path, kind)) return asset;
    return nullptr;
}

std::vector<std::shared_ptr<Object>> Resources::LoadAll(const std::string& folder, const std::string& kind) {
    std::vector<std::shared_ptr<Object>> out;
    std::string clean;
    if (!CleanPath(folder, clean, true)) return out;
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);

    std::vector<std::pair<std::string, std::shared_ptr<Object>>> found;
    // The closing slash keeps the folder "ui" from matching a key such as "uikit/a"; an empty
    // prefix matches every key.
    std::string prefix = clean.empty() ? std::string() : AssetPath::ToLower(clean) + "/";
    for (const auto& [key, reg] : s.registered) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        if (auto asset = LoadRegistered(s, key, kind)) found.emplace_back(key, asset);
    }
    if (!s.root.empty()) {
        if (auto dir = ResolveFolder(s.root, clean)) {
            std::vector<fs::path> files;
            std::error_code ec;
            for (fs::recursive_directory_iterator it(*dir, ec), stop; !ec && it != stop; it.increment(ec)) {
                if (!it->is_regular_file(ec)) continue;
                std::string storedKind = AssetFileTypes::KindForPath(it->path().filename().string());
                if (!storedKind.empty() && AssetKindRegistry::CanServe(storedKind, kind)) files.push_back(it->path());
            }
            for (const auto& file : files)
                if (auto asset = LoadFile(s, file, kind)) found.emplace_back(AssetPath::ToLower(RelativeOf(s.root, file)), asset);
        }
    }
    // Registered keys have no extension while file keys do, so an object registered as ui/a and a
    // file ui/a.png are both returned, the registered one first.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, asset] : found) out.push_back(std::move(asset));
    return out;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path, const std::string& kind) {
    auto request = std::make_shared<ResourceRequest>();
    // The fields are filled before the request is queued, so whoever takes it from the queue finds
    // them complete.
    request->m_path = path;
    request->m_kind = kind;
    AssetAsyncQueue::Enqueue(request);
    return request;
}

void Resources::Register(const std::string& path, std::shared_ptr<Object> asset, const std::string& kind) {
    std::string clean;
    if (!asset || !CleanPath(path, clean, false)) return;
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The kind has to be read from the asset before the move below empties the pointer.
    std::string k = kind.empty() ? AssetKindRegistry::KindOf(*asset) : kind;
    std::string key = AssetPath::ToLower(AssetPath::WithoutExtension(clean));
    // Without the extension both a.png and a.txt become the key "a", so registering the second
    // replaces the first.
    s.registered[key] = Registered{std::move(asset), std::move(k)};
    // Versions derived from the previous object would otherwise still be served. The line break
    // ends the key, so clearing "a" leaves the entries of "ab" alone.
    std::erase_if(s.cache, [&](const auto& e) { return e.first.rfind("\x01registered/" + key + '\n', 0) == 0; });
}

void Resources::Unregister(const std::string& path) {
    std::string clean;
    if (!CleanPath(path, clean, false)) return;
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::string key = AssetPath::ToLower(AssetPath::WithoutExtension(clean));
    s.registered.erase(key);
    std::erase_if(s.cache, [&](const auto& e) { return e.first.rfind("\x01registered/" + key + '\n', 0) == 0; });
}

void Resources::UnloadUnusedAssets() {
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // A sprite holds its texture, so freeing one can free the other: repeat until nothing changes.
    for (std::size_t before = s.cache.size() + 1; before != s.cache.size();) {
        // The loop's start value is one above the current size, so that the first pass runs before
        // anything has changed.
        before = s.cache.size();
        // A count of 1 means that the cache alone holds the asset. Objects in the registered map
        // are not dropped here.
        std::erase_if(s.cache, [](const auto& e) { return e.second.use_count() == 1; });
    }
}

void Resources::UnloadAsset(const Object* asset) {
    if (!asset) return;
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // One object may sit under more than one key, hence the search by pointer. Versions derived
    // from registered objects are kept.
    std::erase_if(s.cache, [&](const auto& e) { return e.second.get() == asset && e.first.rfind("\x01registered/", 0) != 0; });
}

// The root stays set, so files can be loaded afresh afterwards.
void Resources::Reset() {
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.cache.clear();
    s.registered.clear();
}

// Counts entries rather than files: a file cached in its stored kind and one derived kind counts
// twice.
std::size_t Resources::CachedCount() {
    auto& s = State();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.cache.size();
}

} // namespace engine
