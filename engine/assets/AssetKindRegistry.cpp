/*
 * Keeps three process-wide maps behind one mutex: kind to loader, pair of kinds to converter, and
 * C++ class to kind. Load turns bytes into an object of the stored kind, and Serve then hands that
 * object out as the wanted kind, converting it if needed. Loaders and converters are copied out
 * under the lock and run without it, so they may use the registry themselves.
 */
#include "engine/assets/AssetKindRegistry.h"

#include <exception>
#include <map>
#include <mutex>

#include "engine/assets/AnimationCurveAsset.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DocumentAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

struct RegistryState {
    std::mutex mutex;
    std::map<std::string, AssetKindRegistry::Loader> loaders;
    // Keyed by stored kind, then wanted kind. An entry works in that direction only, and lookups
    // never chain two entries.
    std::map<std::pair<std::string, std::string>, AssetKindRegistry::Converter> conversions;
    std::map<std::type_index, std::string> kindsByType;

    // Callers outside the constructor must hold the mutex. A new loader replaces the kind's old
    // one, but the class registered before it keeps its entry in kindsByType.
    void Put(const std::string& kind, AssetKindRegistry::Loader loader, std::type_index type) {
        loaders[kind] = std::move(loader);
        kindsByType[type] = kind;
    }

    // Fills in the built-in kinds without locking, because State() constructs this object inside a
    // static initialiser, which C++ lets only one thread run.
    RegistryState() {
        Put(Texture2D::KIND, &Texture2D::Load, typeid(Texture2D));
        Put(Sprite::KIND, &Sprite::Load, typeid(Sprite));
        Put(TextAsset::KIND, &TextAsset::Load, typeid(TextAsset));
        Put(AudioClip::KIND, &AudioClip::Load, typeid(AudioClip));
        Put(Font::KIND, &Font::Load, typeid(Font));
        Put(Shader::KIND, &Shader::Load, typeid(Shader));
        Put(Material::KIND, &Material::Load, typeid(Material));
        Put(Mesh::KIND, &Mesh::Load, typeid(Mesh));
        Put(AnimationCurveAsset::KIND, &AnimationCurveAsset::Load, typeid(AnimationCurveAsset));
        Put(DataAsset::KIND, &DataAsset::Load, typeid(DataAsset));
        Put(AssetBundleManifest::KIND, &AssetBundleManifest::Load, typeid(AssetBundleManifest));
        Put(SpriteAtlas::KIND, &SpriteAtlas::Load, typeid(SpriteAtlas));
        // Placeholders until the scene runtime registers real templates and scenes.
        loaders["GameObject"] = &DocumentAsset::Load;
        // Set directly and not through Put: DocumentAsset stands for both kinds, while kindsByType
        // has room for one kind per class. KindOf asks the object itself instead.
        loaders["Scene"] = &DocumentAsset::Load;
        conversions[{Texture2D::KIND, Sprite::KIND}] = [](const std::shared_ptr<Object>& stored,
                                                         const AssetLoadContext& context) -> std::shared_ptr<Object> {
            // The cast gives null if the stored object is not a Texture2D, and Serve passes that
            // null on.
            auto texture = std::dynamic_pointer_cast<Texture2D>(stored);
            return texture ? Sprite::FromTexture(texture, context.meta) : nullptr;
        };
    }
};

// Built on first use, so Register works even from another file's static initialisers, and the
// built-in kinds are in place before a registration can replace them.
RegistryState& State() {
    static RegistryState state;
    return state;
}

} // namespace

void AssetKindRegistry::Register(const std::string& kind, Loader loader, std::type_index type) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.Put(kind, std::move(loader), type);
}

bool AssetKindRegistry::IsRegistered(const std::string& kind) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.loaders.count(kind) > 0;
}

std::vector<std::string> AssetKindRegistry::Kinds() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted. Kinds reachable only through a conversion
    // are not listed.
    for (const auto& [k, l] : s.loaders) out.push_back(k);
    return out;
}

std::shared_ptr<Object> AssetKindRegistry::Load(const std::string& kind, const std::string& name, std::string_view bytes,
                                                const AssetLoadContext& context) {
    // A copy, so the lock can be dropped before the loader runs. A loader that resolves another
    // asset may come back into this registry, and locking the same std::mutex twice on one thread
    // would hang. The copy also survives a Register that replaces the entry meanwhile.
    Loader loader;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.loaders.find(kind);
        if (it != s.loaders.end()) loader = it->second;
    }
    // An empty function means the kind was not found, or was registered with an empty loader.
    if (!loader) {
        Log::Error("No loader for asset kind " + kind + " (" + context.path + ")");
        return nullptr;
    }
    try {
        auto asset = loader(name, bytes, context);
        if (!asset) Log::Error("Asset " + context.path + " could not be loaded as " + kind);
        return asset;
    } catch (const std::exception& e) {
        Log::Error("Asset " + context.path + " could not be loaded as " + kind + ": " + e.what());
        return nullptr;
    }
}

void AssetKindRegistry::RegisterConversion(const std::string& fromKind, const std::string& toKind, Converter converter) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A later converter for the same pair replaces the earlier one.
    s.conversions[{fromKind, toKind}] = std::move(converter);
}

bool AssetKindRegistry::CanServe(const std::string& storedKind, const std::string& wantedKind) {
    // Equal kinds pass even when the kind has no loader. True is no promise that Serve succeeds,
    // since a converter may still answer null or throw.
    if (IsAnyKind(wantedKind) || storedKind == wantedKind) return true;
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.conversions.count({storedKind, wantedKind}) > 0;
}

std::shared_ptr<Object> AssetKindRegistry::Serve(const std::shared_ptr<Object>& stored, const std::string& storedKind,
                                                 const std::string& wantedKind, const AssetLoadContext& context) {
    if (!stored) return nullptr;
    // Hands out the same shared object, not a copy, so its users see each other's changes.
    if (IsAnyKind(wantedKind) || storedKind == wantedKind) return stored;
    Converter converter;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.conversions.find({storedKind, wantedKind});
        if (it != s.conversions.end()) converter = it->second;
    }
    // A missing conversion gives null without a log line; only a throwing converter is logged.
    if (!converter) return nullptr;
    try {
        return converter(stored, context);
    } catch (const std::exception& e) {
        Log::Error("Asset " + context.path + " could not be served as " + wantedKind + ": " + e.what());
        return nullptr;
    }
}

std::string AssetKindRegistry::KindOf(const Object& object) {
    // Tested first because the class alone cannot tell a placeholder "GameObject" from a "Scene".
    if (auto* doc = dynamic_cast<const DocumentAsset*>(&object)) return doc->kind();
    // typeid on a reference gives the object's most derived class. The match is exact, so a
    // subclass of a registered class has no kind until it is registered itself.
    return KindForType(std::type_index(typeid(object)));
}

std::string AssetKindRegistry::KindForType(std::type_index type) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.kindsByType.find(type);
    return it == s.kindsByType.end() ? std::string() : it->second;
}

} // namespace engine
