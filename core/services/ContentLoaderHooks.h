#pragma once
// How the core loads an asset "from the content": the package layer, built above the core, installs its
// loader here when the app starts (an asset by path and kind, from the installed packages, not only the main
// app's). Until one is installed the app's built-in resources answer, so the core works in tests and before
// the package layer starts.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetKindRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Object.h"

struct ContentLoaderHooks {
    using Loader = std::function<std::shared_ptr<engine::Object>(const std::string& path, const std::string& kind)>;

    // Installed by the package layer; empty until then.
    static inline Loader load;

    static std::shared_ptr<engine::Object> Load(const std::string& path, const std::string& kind) {
        if (load) return load(path, kind);
        return engine::Resources::Load(path, kind);
    }
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path, engine::AssetKindRegistry::KindFor<T>()));
    }
};
