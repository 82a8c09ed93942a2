#pragma once
// Kind name -> loader from stored bytes. Later layers register their own kinds ("GameObject", "Scene") here,
// replacing the placeholders; conversions let one stored kind serve another (a picture served as a Sprite).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/scene/Object.h"

namespace engine {

class AssetKindRegistry {
public:
    using Loader = std::function<std::shared_ptr<Object>(const std::string& name, std::string_view bytes,
                                                         const AssetLoadContext& context)>;
    using Converter =
        std::function<std::shared_ptr<Object>(const std::shared_ptr<Object>& stored, const AssetLoadContext& context)>;

    // The kind that asks for any asset.
    static constexpr const char* ANY = "Object";

    // Replaces an earlier loader of the same kind. The type is the class the loader answers, so that typed
    // loads (Load<T>) and KindOf can map between classes and kind names.
    static void Register(const std::string& kind, Loader loader, std::type_index type);
    template <class T>
    static void Register(const std::string& kind, Loader loader) {
        Register(kind, std::move(loader), std::type_index(typeid(T)));
    }
    static bool IsRegistered(const std::string& kind);
    static std::vector<std::string> Kinds();

    // A loader that fails or throws gives none and one error line naming the asset.
    static std::shared_ptr<Object> Load(const std::string& kind, const std::string& name, std::string_view bytes,
                                        const AssetLoadContext& context);

    static void RegisterConversion(const std::string& fromKind, const std::string& toKind, Converter converter);
    // True when an asset stored as storedKind can be handed out for wantedKind ("" and ANY want anything).
    static bool CanServe(const std::string& storedKind, const std::string& wantedKind);
    // The stored object itself when the kinds match, else the converted one; none when it cannot be served.
    static std::shared_ptr<Object> Serve(const std::shared_ptr<Object>& stored, const std::string& storedKind,
                                         const std::string& wantedKind, const AssetLoadContext& context);

    // The kind registered for an object's class, "" when unknown.
    static std::string KindOf(const Object& object);
    static std::string KindForType(std::type_index type);
    template <class T>
    static std::string KindFor() {
        return KindForType(std::type_index(typeid(T)));
    }
    // "" and ANY stand for the same request.
    static bool IsAnyKind(const std::string& kind) { return kind.empty() || kind == ANY; }
};

} // namespace engine
