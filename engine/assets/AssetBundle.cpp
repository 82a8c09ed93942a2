/*
 * Opens bundle archives held in memory, then finds, loads and caches the assets inside them. File
 * and memory loads, direct or queued, meet in Open, which checks the bytes and adds the bundle to
 * a per-run registry. An asset request goes from name to entry index in FindEntry and on to
 * LoadEntry, which fills m_loadedAssets; references between assets come back through
 * ResolveReference, which looks in the bundle itself and then in the others loaded. Close drops
 * the cache and the bytes and takes the bundle off the registry, after which asset loads are
 * refused.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <set>

#include "engine/assets/AssetPath.h"
#include "engine/assets/Shader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"
#include "engine/serial/Template.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Crc32.h"

namespace engine {
namespace {

// The registry's shared pointers keep a bundle alive while it is loaded, even if the caller drops
// its own. The in-flight set holds FileKey strings, so paths must go through FileKey before they
// are looked up.
struct BundleRegistry {
    std::vector<std::shared_ptr<AssetBundle>> loaded; // in load order
    std::set<std::string> filesInFlight;              // asynchronous file loads not yet done
};

// The bundles loaded in this run.
BundleRegistry& Registry() { return RunState<BundleRegistry>(); }

// Gives different spellings of one path the same key: with /data as the working directory,
// "b/../a.bundle" and "/data/a.bundle" both become "/data/a.bundle". The normalising is purely
// textual and follows no links. If no absolute path can be made, the path is used as given.
std::string FileKey(const std::filesystem::path& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal().string();
}

// A scene stored as "scenes/Main.scene" answers to "Main", "scenes/Main.scene" and "scenes/Main".
bool SceneMatches(const std::string& scenePath, const std::string& wanted, bool ignoreCase) {
    auto eq = [ignoreCase](const std::string& a, const std::string& b) {
        return ignoreCase ? AssetPath::EqualsIgnoreCase(a, b) : a == b;
    };
    return eq(AssetPath::Stem(scenePath), wanted) || eq(scenePath, wanted) ||
           eq(AssetPath::WithoutExtension(scenePath), wanted);
}

using AssetReference = std::pair<std::string, std::string>; // name, kind ("" when the reference names none)

// Every {"asset": name, "kind": kind} object inside a template's document.
void CollectAssetReferences(const Json& node, std::vector<AssetReference>& out) {
    if (node.is_object()) {
        auto asset = node.find("asset");
        if (asset != node.end() && asset->is_string()) {
            auto kind = node.find("kind");
            out.emplace_back(asset->get<std::string>(), kind != node.end() && kind->is_string() ? kind->get<std::string>() : "");
        }
        // The walk goes on into the members of a reference object too, so references nested inside
        // one are found.
        for (const auto& [key, value] : node.items()) CollectAssetReferences(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectAssetReferences(value, out);
    }
}

using Resolver = std::function<std::shared_ptr<Object>(const std::string& name, const std::string& kind)>;

// Templates resolve the assets they name when they are instantiated; once the bundle is closed they could
// no longer reach its assets. So each template handed out loads them now and keeps them, as a loaded
// object keeps what it refers to; templates loaded that way are treated the same. Resolving may add to
// loadedAssets, which is read again until no new template turns up.
void KeepTemplateReferences(const std::map<std::pair<std::size_t, std::string>, std::shared_ptr<Object>>& loadedAssets,
                            const Resolver& resolve) {
    // Templates already treated, by address; the cache keeps them alive, so an address is not
    // reused meanwhile. If template A names template B, the first pass treats A and loads B, the
    // second treats B, and the third finds nothing new and ends the loop.
    std::set<const Object*> done;
    for (bool more = true; more;) {
        // The new templates are gathered before a reference is resolved, so the map does not grow
        // while it is being walked.
        std::vector<std::shared_ptr<Template>> templates;
        for (const auto& [key, asset] : loadedAssets)
            if (auto t = std::dynamic_pointer_cast<Template>(asset); t && done.insert(t.get()).second)
                templates.push_back(std::move(t));
        more = !templates.empty();
        for (auto& t : templates) {
            std::vector<AssetReference> references;
            CollectAssetReferences(t->root(), references);
            // Shared, so that copies of the lookup function use one map. Only references that
            // resolved go in; the others fall through to the template's earlier lookup.
            auto kept = std::make_shared<std::map<AssetReference, std::shared_ptr<Object>>>();
            for (const auto& r : references)
                if (auto asset = resolve(r.first, r.second)) (*kept)[r] = std::move(asset);
            if (kept->empty()) continue;
            // The lambda is built before the assignment takes place, so previous holds the old
            // lookup. The kept map owns its assets, which therefore live as long as the template's
            // lookup does.
            t->assetLookup = [kept, previous = t->assetLookup](const std::string& name,
                                                               const std::string& kind) -> std::shared_ptr<Object> {
                if (auto it = kept->find({name, kind}); it != kept->end()) return it->second;
                // A reference without a kind was kept as stored; it serves a field of that kind.
                if (auto it = kept->find({name, ""});
                    it != kept->end() && (AssetKindRegistry::IsAnyKind(kind) || AssetKindRegistry::KindOf(*it->second) == kind))
                    return it->second;
                return previous ? previous(name, kind) : nullptr;
            };
        }
    }
}

} // namespace

// Files each entry under three keys: "ui/icon.png" is found as "ui/icon.png", "ui/icon" and
// "icon". Several entries may share a key, and their positions stay in archive order. Paths are
// filed as stored while FindEntry lowers its key, so the tables rely on lower-case entry paths.
// The base class is initialised first, so index.name is read before index is moved.
AssetBundle::AssetBundle(std::string bytes, BundleArchiveIndex index, std::size_t payloadStart,
                         std::filesystem::path path)
    : Object(index.name), m_bytes(std::move(bytes)), m_index(std::move(index)), m_payloadStart(payloadStart),
      m_path(std::move(path)) {
    for (std::size_t i = 0; i < m_index.entries.size(); ++i) {
        const std::string& p = m_index.entries[i].path;
        m_byPath[p].push_back(i);
        m_byPathWithoutExtension[AssetPath::WithoutExtension(p)].push_back(i);
        m_byFileStem[AssetPath::Stem(p)].push_back(i);
    }
}

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::Open(std::string bytes, uint32_t crc, const std::filesystem::path& path,
                                               const std::string& source) {
    // A checksum of 0 means that the caller asks for no check.
    if (crc != 0) {
        uint32_t actual = Crc32::Of(bytes);
        if (actual != crc) {
            Log::Error("Bundle " + source + " failed its CRC check (expected " + std::to_string(crc) + ", found " +
                       std::to_string(actual) + ")");
            return nullptr;
        }
    }
    BundleArchiveIndex index;
    std::size_t payloadStart = 0;
    std::string error;
    if (!BundleArchive::Parse(bytes, index, payloadStart, &error)) {
        Log::Error("Bundle " + source + " cannot be loaded: " + error);
        return nullptr;
    }
    auto& reg = Registry();
    // The name stored inside the archive decides, not the file name, so a copy of a loaded bundle
    // under another path is refused too.
    for (const auto& b : reg.loaded) {
        if (b->name == index.name) {
            Log::Error("Bundle " + source + " cannot be loaded because another bundle named '" + index.name +
                       "' is already loaded");
            return nullptr;
        }
    }
    auto bundle = std::make_shared<AssetBundle>(std::move(bytes), std::move(index), payloadStart, path);
    reg.loaded.push_back(bundle);
    // Shaders are found by name, so the bundle's shaders must be known before its materials load.
    for (std::size_t i = 0; i < bundle->m_index.entries.size(); ++i)
        if (bundle->m_index.entries[i].kind == Shader::KIND) bundle->LoadEntry(i, Shader::KIND);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path, uint32_t crc) {
    if (Registry().filesInFlight.count(FileKey(path))) {
        Log::Error("Bundle " + path.string() + " cannot be loaded because it is already being loaded");
        return nullptr;
    }
    auto bytes = AtomicFile::Read(path);
    if (!bytes) {
        Log::Error("Bundle file " + path.string() + " is missing or unreadable");
        return nullptr;
    }
    return Open(std::move(*bytes), crc, path, path.string());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, uint32_t crc) {
    return Open(std::move(bytes), crc, {}, "from memory");
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& path,
                                                                         uint32_t crc) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->m_path = path;
    request->m_crc = crc;
    // insert reports false when the file is already in flight. The refused request is queued all
    // the same, so it completes on the next Poll like the others, only without a bundle.
    if (!Registry().filesInFlight.insert(FileKey(path)).second) {
        Log::Error("Bundle " + path.string() + " cannot be loaded because it is already being loaded");
        request->m_refused = true;
    }
    AssetAsyncQueue::Enqueue(request);
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes, uint32_t crc) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->m_bytes = std::move(bytes);
    request->m_crc = crc;
    AssetAsyncQueue::Enqueue(request);
    return request;
}

void AssetBundleCreateRequest::Execute() {
    // Returns before the erase below: the key in the set belongs to the request that came first,
    // and that one is still pending.
    if (m_refused) return;
    // An empty path marks a load from memory, as LoadFromMemoryAsync sets only the bytes.
    if (m_path.empty()) {
        m_bundle = AssetBundle::LoadFromMemory(std::move(m_bytes), m_crc);
        return;
    }
    // The key must go first, because LoadFromFile refuses a path that is still in the set and
    // would turn this very request away.
    Registry().filesInFlight.erase(FileKey(m_path));
    m_bundle = AssetBundle::LoadFromFile(m_path, m_crc);
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() { return Registry().loaded; }

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // A copy is walked because Unload takes each bundle off the registry's own list.
    auto bundles = Registry().loaded;
    for (auto& b : bundles) b->Unload(unloadAllObjects);
}

std::optional<std::string> AssetBundle::FindSceneDocument(const std::string& sceneName, std::string* scenePath) {
    // The exact-case round covers all the bundles before case is ignored, so "Main" in the second
    // bundle wins over "main" in the first.
    for (bool ignoreCase : {false, true}) {
        for (const auto& b : Registry().loaded) {
            for (const auto& path : b->m_index.scenes) {
                if (!SceneMatches(path, sceneName, ignoreCase)) continue;
                if (scenePath) *scenePath = path;
                return b->GetSceneDocument(path);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> AssetBundle::GetSceneDocument(const std::string& sceneNameOrPath) const {
    if (!m_loaded) return std::nullopt;
    for (bool ignoreCase : {false, true}) {
        for (const auto& path : m_index.scenes) {
            if (!SceneMatches(path, sceneNameOrPath, ignoreCase)) continue;
            auto it = m_byPath.find(AssetPath::ToLower(path));
            if (it == m_byPath.end()) return std::nullopt;
            // Entries of another sort may share the path, so the first one that is a scene entry
            // is taken.
            for (std::size_t i : it->second) {
                if (!IsSceneEntry(i)) continue;
                const auto& e = m_index.entries[i];
                // Offsets count from the start of the payload: with a payload start of 100, an
                // offset of 20 and a size of 50, bytes 120 to 169 are copied out.
                return m_bytes.substr(m_payloadStart + e.offset, e.size);
            }
        }
    }
    return std::nullopt;
}

// Returns the entry's position, or -1. The tables are tried from exact to loose: full path, path
// without extension, then bare file name. A key with a "/" never gets to the last one, so
// "other/icon" does not find "ui/icon.png".
int AssetBundle::FindEntry(const std::string& assetName, const std::string& kind) const {
    std::string key = AssetPath::ToLower(AssetPath::Normalize(assetName));
    auto pick = [&](const std::unordered_map<std::string, std::vector<std::size_t>>& table) -> int {
        auto it = table.find(key);
        if (it == table.end()) return -1;
        // An entry that cannot serve the wanted kind is passed over, so two assets that differ
        // only in extension are told apart by kind, and a looser table may still supply a match.
        for (std::size_t i : it->second)
            if (!IsSceneEntry(i) && AssetKindRegistry::CanServe(m_index.entries[i].kind, kind)) return static_cast<int>(i);
        return -1;
    };
    int found = pick(m_byPath);
    if (found < 0) found = pick(m_byPathWithoutExtension);
    if (found < 0 && key.find('/') == std::string::npos) found = pick(m_byFileStem);
    return found;
}

// Loads an entry at most once per kind; index must be in range. The cache key is position and
// kind: asking for entry 3, stored as kind "A", as kind "B" caches the stored object under (3,
// "A") and the one derived from it under (3, "B"). Later requests get the same objects back.
std::shared_ptr<Object> AssetBundle::LoadEntry(std::size_t index, const std::string& kind) {
    const BundleArchiveEntry& entry = m_index.entries[index];
    AssetLoadContext context;
    context.path = entry.path;
    context.kind = entry.kind;
    context.meta = entry.meta;
    context.bundle = this;
    // Loaders may keep the lookup (a template resolves its assets when instantiated), so it must not
    // outlive the bundle's memory: once the bundle is gone it searches the bundles still loaded.
    std::weak_ptr<AssetBundle> weak = Self();
    context.resolve = [weak](const std::string& p, const std::string& k) -> std::shared_ptr<Object> {
        // Both tests are needed: someone may still hold a bundle that has been closed, and its
        // bytes are gone by then.
        if (auto b = weak.lock(); b && b->m_loaded) return b->ResolveReference(p, k);
        // The copy keeps the loop valid, and its bundles alive, should a load change the registry.
        auto bundles = Registry().loaded;
        for (auto& b : bundles)
            if (b->Contains(p))
                if (auto asset = b->LoadAsset(p, k)) return asset;
        return nullptr;
    };

    std::shared_ptr<Object> stored;
    auto storedKey = std::make_pair(index, entry.kind);
    if (auto it = m_loadedAssets.find(storedKey); it != m_loadedAssets.end()) {
        stored = it->second;
    } else {
        // The loader gets a view into m_bytes, not a copy. Close frees that memory, so whatever a
        // loader keeps after the call must be its own.
        std::string_view bytes = std::string_view(m_bytes).substr(m_payloadStart + entry.offset, entry.size);
        stored = AssetKindRegistry::Load(entry.kind, AssetPath::Stem(entry.path), bytes, context);
        // A failure is not cached, so the next request tries the entry again.
        if (!stored) return nullptr;
        m_loadedAssets[storedKey] = stored;
    }
    if (AssetKindRegistry::IsAnyKind(kind) || kind == entry.kind) return stored;

    auto servedKey = std::make_pair(index, kind);
    if (auto it = m_loadedAssets.find(servedKey); it != m_loadedAssets.end()) return it->second;
    auto served = AssetKindRegistry::Serve(stored, entry.kind, kind, context);
    if (served) m_loadedAssets[servedKey] = served;
    return served;
}

// The bundle's own entry comes first and its result is final, even null. Other bundles are asked
// through LoadAsset, which searches only their own entries, so an unknown name is not passed on
// from bundle to bundle.
std::shared_ptr<Object> AssetBundle::ResolveReference(const std::string& path, const std::string& kind) {
    int found = FindEntry(path, kind);
    if (found >= 0) return LoadEntry(static_cast<std::size_t>(found), kind);
    // References into other bundles resolve once those are loaded (dependencies load first).
    auto bundles = Registry().loaded;
    for (auto& b : bundles)
        if (b.get() != this && b->Contains(path))
            if (auto asset = b->LoadAsset(path, kind)) return asset;
    return nullptr;
}

// An unknown name gives null without a log line; only a closed bundle is logged as an error.
std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& assetName, const std::string& kind) {
    if (!m_loaded) {
        Log::Error("Bundle " + name + " has been unloaded; cannot load " + assetName);
        return nullptr;
    }
    int found = FindEntry(assetName, kind);
    return found < 0 ? nullptr : LoadEntry(static_cast<std::size_t>(found), kind);
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(const std::string& kind) {
    std::vector<std::shared_ptr<Object>> out;
    if (!m_loaded) {
        Log::Error("Bundle " + name + " has been unloaded; cannot load its assets");
        return out;
    }
    // Goes in archive order. Entries that fail to load are left out, so the result can be shorter
    // than the number of matching entries.
    for (std::size_t i = 0; i < m_index.entries.size(); ++i) {
        if (IsSceneEntry(i) || !AssetKindRegistry::CanServe(m_index.entries[i].kind, kind)) continue;
        if (auto a = LoadEntry(i, kind)) out.push_back(std::move(a));
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetName, const std::string& kind) {
    auto request = std::make_shared<AssetBundleRequest>();
    request->m_bundle = Self();
    request->m_name = assetName;
    request->m_kind = kind;
    AssetAsyncQueue::Enqueue(request);
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const std::string& kind) {
    auto request = std::make_shared<AssetBundleRequest>();
    request->m_bundle = Self();
    request->m_kind = kind;
    request->m_all = true;
    AssetAsyncQueue::Enqueue(request);
    return request;
}

// The request holds its bundle weakly, so a pending load does not keep an unloaded bundle alive.
// If the bundle is gone or closed by now, the operation still completes, with no assets.
void AssetBundleRequest::Execute() {
    auto bundle = m_bundle.lock();
    if (!bundle || !bundle->isLoaded()) {
        Log::Error("Asynchronous load of " + (m_all ? std::string("all assets") : m_name) +
                   " failed: the bundle was unloaded");
        return;
    }
    if (m_all) {
        m_assets = bundle->LoadAllAssets(m_kind);
    } else if (auto a = bundle->LoadAsset(m_name, m_kind)) {
        m_assets.push_back(std::move(a));
    }
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    // Scene entries are left out here; GetAllScenePaths reports scenes from the index's separate
    // list.
    for (std::size_t i = 0; i < m_index.entries.size(); ++i)
        if (!IsSceneEntry(i)) out.push_back(m_index.entries[i].path);
    return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const { return m_index.scenes; }

// The lookup tables outlive Close, so without the m_loaded test a closed bundle would claim assets
// it can no longer load.
bool AssetBundle::Contains(const std::string& assetName) const { return m_loaded && FindEntry(assetName, "") >= 0; }

void AssetBundle::Close(bool unloadAllLoadedObjects) {
    if (!m_loaded) return;
    // Set before anything is released, so a second call returns at once and a late request finds
    // the bundle closed.
    m_loaded = false;
    if (unloadAllLoadedObjects)
        for (auto& [key, asset] : m_loadedAssets) Object::Destroy(asset.get());
    // Gives up only the cache's references; assets not destroyed above live on while someone else
    // holds them.
    m_loadedAssets.clear();
    // Swapping with an empty temporary releases the memory, while clear() could keep the capacity.
    std::string().swap(m_bytes);
    // This may drop the last reference to the bundle, which is why Unload and DestroyNow hold one
    // of their own during the call.
    auto& loaded = Registry().loaded;
    std::erase_if(loaded, [this](const std::shared_ptr<AssetBundle>& b) { return b.get() == this; });
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    auto keepAlive = Self(); // the registry may hold the last reference
    // Must come before Close, as resolving reads the bundle's bytes. When the loaded objects are
    // to be destroyed as well, there is nothing to keep.
    if (!unloadAllLoadedObjects && m_loaded)
        KeepTemplateReferences(m_loadedAssets, [this](const std::string& name, const std::string& kind) {
            return ResolveReference(name, kind);
        });
    Close(unloadAllLoadedObjects);
    Object::Destroy(this);
}

// Covers a bundle destroyed without Unload, which would otherwise stay in the registry. Its cached
// assets are not destroyed, and template references are not loaded beforehand as Unload does.
// After an Unload, Close returns at once.
void AssetBundle::DestroyNow() {
    auto keepAlive = Self();
    Close(false);
    Object::DestroyNow();
}

} // namespace engine
