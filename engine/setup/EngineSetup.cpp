/*
 * Wires the engine's modules into one runtime. Component types are registered on the first call in
 * the process, while the asset system, texture decoder, resources root and preferences store are
 * handled on every call, as the options ask. The runtime's persistent folder has to be set before
 * the call, as it decides whether and where preferences open.
 */
#include "engine/setup/EngineSetup.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/MediaTypes.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physicsui/PhysicsUiClasses.h"
#include "engine/render/RenderTypes.h"
#include "engine/skeleton/SkeletonTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"

namespace engine {

std::filesystem::path PreferencesFile(const std::filesystem::path& persistentFolder) {
    return persistentFolder / "prefs.sqlite";
}

// The static's initializer runs on the first call alone, so a second runtime in the same process
// does not register the same type names again.
void InstallEngine(Runtime& runtime, const EngineSetupOptions& options) {
    // Component types are registered by name once per process; the modules' frame hooks per runtime.
    static const bool typesRegistered = [] {
        RegisterPhysicsTypes();
        RegisterPhysicsUiTypes();
        RegisterMediaTypes();
        RegisterUiTypes();
        RegisterRenderTypes();
        RegisterSkeletonTypes();
        return true;
    }();
    (void)typesRegistered;
    InstallAssetSystem(runtime);
    // Texture downloads decode into the asset layer's textures.
    WebRequest::SetTextureDecoder([](const std::string& bytes) -> std::shared_ptr<Object> {
        // Bytes that do not load as an image give a null result rather than an empty texture.
        auto texture = std::make_shared<Texture2D>();
        if (!texture->LoadImage(bytes)) return nullptr;
        return texture;
    });
    // An empty folder leaves the resources root as it was.
    if (!options.resourcesFolder.empty()) Resources::SetRoot(options.resourcesFolder);
    if (options.openPreferences && !runtime.app().persistentDataPath.empty()) {
        auto store = std::make_shared<PreferencesStore>();
        if (!store->Open(PreferencesFile(runtime.app().persistentDataPath)))
            Log::Warning("Preferences are kept in memory only for this run");
        // The store is handed over even when Open failed, so preference calls still have one to
        // work with during this run.
        PlayerPrefs::SetStore(store);
    }
}

} // namespace engine
