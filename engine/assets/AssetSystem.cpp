/*
 * Connects the asset layer to the engine in two steps: kinds and the reference resolver are set up
 * once per process, the frame hook and scene source for each runtime passed in.
 */
#include "engine/assets/AssetSystem.h"

#include <mutex>

#include "engine/assets/AssetAsyncQueue.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetKindRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/serial/Template.h"

namespace engine {
namespace {
void RegisterKindsOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        AssetKindRegistry::Register<Template>(
            Template::KIND, [](const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
                std::string error;
                auto t = Template::Parse(bytes, name, &error);
                // The template keeps the resolver for lookups made after loading, which the
                // context allows.
                if (t) t->assetLookup = context.resolve;
                // A failed parse stays null through the cast, and the registry logs it.
                return std::static_pointer_cast<Object>(t);
            });
        serial::SetAssetResolver([](const std::string& name, const std::string& kind) { return Resources::Load(name, kind); });
    });
}
} // namespace

void InstallAssetSystem(Runtime& runtime) {
    // Comes first, so the kinds exist before the hook or scene source can ask for them.
    RegisterKindsOnce();
    runtime.AddFrameHook(FramePhase::Update, [] { AssetAsyncQueue::Poll(); });
    runtime.Scenes().AddSceneSource([](const std::string& name) { return AssetBundle::FindSceneDocument(name); });
}

} // namespace engine
