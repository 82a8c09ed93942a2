/*
 * Makes the package's classes visible to scripts and registers its component and asset kinds, as
 * two separate steps.
 */
#include "packages/dynamic/DynamicClasses.h"

#include "engine/lua/ClassList.h"
#include "packages/dynamic/DynamicAsset.h"
#include "packages/dynamic/DynamicAssetData.h"
#include "packages/dynamic/DynamicAssetManager.h"
#include "packages/dynamic/SetTextureScript.h"

void AddDynamicClasses(engine::lua::ClassList& classes) {
    classes.Add<TrimInfo>("TrimInfo")
        .Add<SpriteInfo>("SpriteInfo")
        .Add<DynamicAssetData>("DynamicAssetData")
        .Add<DynamicAssetManager>("DynamicAssetManager")
        .Add<SetTextureScript>("SetTextureScript")
        .Add<DynamicAsset>("DynamicAsset");
}

// Registering a type here does not expose it to Lua; a new scriptable component needs an entry in
// both functions.
void RegisterDynamicTypes() {
    DynamicAsset::RegisterType();
    SetTextureScript::RegisterType();
    DynamicAssetData::RegisterKind();
}
