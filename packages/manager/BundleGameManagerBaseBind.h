#pragma once
// The bundle cache and loads of a package manager as scripts see them, for both concrete managers: static
// calls on the manager's class table (BundleManager.LoadAsset(Texture2D, path)); the calls that need the
// manager's component (the one-argument LoadBundle, LoadBundleAsync) go to its instance, creating it.
// Include only in the managers' Bind files: it pulls in the binding templates.
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ScriptAssetKind.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/routine/Routine.h"
#include "packages/manager/BundleGameManagerBase.h"

template <class T>
void BindBundleGameManagerBase(engine::lua::ClassBuilder<T>& c) {
    using Base = BundleGameManagerBase<T>;
    using Bundle = typename Base::Bundle;
    c.Static("LoadBundle", [](const std::string& name) -> Bundle {
        T* self = T::Instance();
        return self ? self->LoadBundle(name) : nullptr;
    });
    c.Static("LoadBundle", [](const std::string& name, const std::string& subapp) { return Base::LoadBundle(name, subapp); });
    c.Static("LoadBundleAndDependencies", &Base::LoadBundleAndDependencies);
    c.Static("LoadAsset", [](engine::ScriptAssetKind kind, const std::string& asset) { return Base::LoadAsset(kind.kind, asset); });
    c.Static("LoadAssetAsync", [](engine::ScriptAssetKind kind, const std::string& asset) {
        return Base::LoadAssetAsync(kind.kind, asset);
    });
    c.Static("CheckIsSceneReady", &Base::CheckIsSceneReady);
    c.Static("LoadSceneAsync", &Base::LoadSceneAsync);
    c.Static("HasAsset", &Base::HasAsset);
    c.Static("ShouldFallbackFromMain", &Base::ShouldFallbackFromMain);
    c.Static("IsExist", &Base::IsExist);
    c.Static("IsAssetExist", &Base::IsAssetExist);
    c.Static("IsSceneExist", &Base::IsSceneExist);
    c.Static("FindAllAssetNames", &Base::FindAllAssetNames);
    c.Static("FindAllBundleNameByAsset", &Base::FindAllBundleNameByAsset);
    c.Static("FindBundleNameByScene", &Base::FindBundleNameByScene);
    c.Static("FindAllBundleFilesNameByPackage", &Base::FindAllBundleFilesNameByPackage);
    c.Static("CheckBundleIsEmbedded", &Base::CheckBundleIsEmbedded);
    // Runs on the manager's component; the handle can be yielded by a script routine.
    c.Static("LoadBundleAsync", [](std::string name, std::string subapp, std::function<void(Bundle)> onFinished) {
        T* self = T::Instance();
        if (!self) return engine::RoutineHandle();
        return self->StartRoutine(Base::LoadBundleAsync(std::move(name), std::move(subapp), std::move(onFinished)));
    });
}
