// The asset front-end as scripts see it. A kind is a class table (Texture2D) or a kind name ("Texture2D");
// the promise forms reject a nil kind. Overloads are told apart by their arguments: a kind comes first,
// a retry prompt (a function handed a yes/no continuation) last.
#include <optional>

#include "engine/assets/ScriptAssetKind.h"
#include "engine/lua/ClassBuilder.h"
#include "packages/loading/ResourcesManager.h"

namespace {

using engine::ScriptAssetKind;
using Kind = std::optional<ScriptAssetKind>;
using Prompt = ResourcesManager::RetryPrompt;

// Turns the optional script kind into the optional kind name the promise loaders take. A nil kind
// stays nullopt, so the loader can tell "no kind given" from a named kind.
std::optional<std::string> KindOf(const Kind& kind) {
    if (!kind) return std::nullopt;
    return kind->kind;
}

// A string field of the running engine's front-end, read and written from scripts.
template <std::string ResourcesManagerFields::*Member>
void StringField(engine::lua::ClassBuilder<ResourcesManager>& c, const char* name) {
    // Both lambdas call Fields() on every access instead of holding a reference, so a property
    // registered once keeps reading the fields of whichever engine is current. Member is a
    // template argument, so nothing is captured, and the getter returns a copy of the string.
    c.StaticProperty(
        name, [] { return ResourcesManager::Fields().*Member; },
        [](const std::string& value) { ResourcesManager::Fields().*Member = value; });
}

} // namespace

void ResourcesManager::Bind(engine::lua::ClassBuilder<ResourcesManager>& c) {
    c.Static("SetGameFolderName", &ResourcesManager::SetGameFolderName);

    // Load is overloaded in C++, so its bare address would be ambiguous; each lambda picks one
    // overload through its own argument types.
    c.Static("Load", [](const std::string& assetName) { return Load(assetName); });
    // With no kind the request goes to LoadGeneric under ANY. For example, Load("a", true) becomes
    // LoadGeneric(ANY, "a", true), while Load("Texture2D", "a", true) takes the form below and
    // keeps its kind.
    c.Static("Load", [](const std::string& asset, bool isMainApp) {
        return LoadGeneric(engine::AssetKindRegistry::ANY, asset, isMainApp);
    });
    c.Static("Load", [](ScriptAssetKind kind, const std::string& asset, bool isMainApp) {
        return Load(kind.kind, asset, isMainApp);
    });
    c.Static("LoadResources", [](const std::string& asset) { return LoadResources(engine::AssetKindRegistry::ANY, asset); });
    c.Static("LoadResources", [](ScriptAssetKind kind, const std::string& asset) { return LoadResources(kind.kind, asset); });
    c.Static("LoadTextFile", &ResourcesManager::LoadTextFile);
    c.Static("LoadByteFile", &ResourcesManager::LoadByteFile);
    c.Static("LoadByRelativePath", [](const std::string& assetName) { return LoadByRelativePath(assetName); });
    c.Static("LoadByRelativePath", [](ScriptAssetKind kind, const std::string& assetName) {
        return LoadByRelativePath(kind.kind, assetName);
    });
    c.Static("LoadMainAppResource", [](const std::string& assetName) { return LoadMainAppResource(assetName); });
    c.Static("LoadMainAppResource", [](ScriptAssetKind kind, const std::string& assetName) {
        return LoadMainAppResource(kind.kind, assetName);
    });
    c.Static("LoadContainerResource", [](const std::string& assetName) { return LoadContainerResource(assetName); });
    c.Static("LoadContainerResource", [](ScriptAssetKind kind, const std::string& assetName) {
        return LoadContainerResource(kind.kind, assetName);
    });

    // The kind is optional here, unlike in the direct loads above, so a nil reaches LoadPromise as
    // nullopt and is not silently widened to ANY.
    c.Static("LoadPromise", [](Kind kind, const std::string& asset, bool isMainApp, Prompt onClickRetry) {
        return LoadPromise(KindOf(kind), asset, isMainApp, std::move(onClickRetry));
    });
    // A kind may itself be a string, so the first argument alone cannot separate this form from
    // the next one. The second does: an asset name here, a prompt function there.
    c.Static("LoadByRelativePathPromise", [](Kind kind, const std::string& assetName, Prompt onClickRetry) {
        return LoadByRelativePathPromise(KindOf(kind), assetName, std::move(onClickRetry));
    });
    // Calls the C++ overload that has no kind parameter, which is a different request from passing
    // a nil kind to the form above.
    c.Static("LoadByRelativePathPromise", [](const std::string& assetName, Prompt onClickRetry) {
        return LoadByRelativePathPromise(assetName, std::move(onClickRetry));
    });
    c.Static("LoadMainAppResourcePromise", [](Kind kind, const std::string& assetName) {
        return LoadMainAppResourcePromise(KindOf(kind), assetName);
    });
    c.Static("LoadByRelativePathPromiseAll", &ResourcesManager::LoadByRelativePathPromiseAll);

    c.StaticProperty("LoadPattern", &ResourcesManager::LoadPattern, &ResourcesManager::SetLoadPattern);
    StringField<&ResourcesManagerFields::GAME_FOLDER>(c, "GAME_FOLDER");
    StringField<&ResourcesManagerFields::SUBGAME_RESOURCES_DIRECTORY>(c, "SUBGAME_RESOURCES_DIRECTORY");
    StringField<&ResourcesManagerFields::MAINGAME_RESOURCES_DIRECTORY>(c, "MAINGAME_RESOURCES_DIRECTORY");
}
