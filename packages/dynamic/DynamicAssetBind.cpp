/*
 * Exposes the dynamic picture component and its texture cache to Lua. Both Bind functions only
 * describe members to a class builder, so script calls land in the same C++ methods that native
 * code uses.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "packages/dynamic/DynamicAsset.h"
#include "packages/dynamic/DynamicAssetManager.h"

// Fields are bound to the bare member, while properties go through accessors, and this matters for
// the picture data. Writing assetData only stores the pointer; writing dynamicAssetData runs
// SetDynamicAssetData, which also clears the sprite name for new data and forces a load.
void DynamicAsset::Bind(engine::lua::ClassBuilder<DynamicAsset>& c) {
    c.Base<engine::Component>();
    c.Field("assetData", &DynamicAsset::assetData);
    c.Field("autoLoad", &DynamicAsset::autoLoad);
    c.Field("textureWriteEnable", &DynamicAsset::textureWriteEnable);
    c.Field("materialIndex", &DynamicAsset::materialIndex);
    c.Field("isForceNoUpdate", &DynamicAsset::isForceNoUpdate);
    c.Field("isAutoNativeSize", &DynamicAsset::isAutoNativeSize);
    c.Field("isForPreView", &DynamicAsset::isForPreView);
    c.Field("nameId", &DynamicAsset::nameId);
    c.Field("currentPath", &DynamicAsset::currentPath);
    c.Field("targetPath", &DynamicAsset::targetPath);
    // Has a getter only, so scripts can read the receiver but not choose it.
    c.Property("target", [](const DynamicAsset& d) { return d.target.Get(); });
    c.Property("dynamicAssetData", &DynamicAsset::dynamicAssetData, &DynamicAsset::SetDynamicAssetData);
    // The lambda returns a copy of the string, where the method itself returns a reference into
    // the component.
    c.Property("spriteName", [](const DynamicAsset& d) { return d.spriteName(); }, &DynamicAsset::SetSpriteName);
    c.Property("rect", &DynamicAsset::rect);
    c.Property("pivot", &DynamicAsset::pivot);
    c.Property("offset", &DynamicAsset::offset);
    c.Property("mainTexture", [](const DynamicAsset& d) { return d.mainTexture(); });
    c.Method("LoadTexture", &DynamicAsset::LoadTexture);
    c.Method("CreateSprite", &DynamicAsset::CreateSprite);
    c.Method("IsSkeleton", &DynamicAsset::IsSkeleton);
    c.Method("IsSkeletonUI", &DynamicAsset::IsSkeletonUI);
    c.Method("ChangeSkeletonData", &DynamicAsset::ChangeSkeletonData);
}

// Static properties belong to the class and need no instance; the methods need one, which scripts
// get from Instance.
void DynamicAssetManager::Bind(engine::lua::ClassBuilder<DynamicAssetManager>& c) {
    c.Base<engine::Component>();
    c.StaticProperty("Instance", [] { return DynamicAssetManager::Instance(); });
    c.StaticProperty("isAutoCallEngineReleaseEnabled", &DynamicAssetManager::isAutoCallEngineReleaseEnabled,
                     &DynamicAssetManager::SetIsAutoCallEngineReleaseEnabled);
    c.StaticProperty("transparentSprite", &DynamicAssetManager::transparentSprite);
    c.Field("logDetails", &DynamicAssetManager::logDetails);
    // A script that takes a texture here should give it back through RemoveTexture with the same
    // path and writable flag, as DynamicAsset does.
    c.Method("GetTexture", &DynamicAssetManager::GetTexture);
    c.Method("RemoveTexture", &DynamicAssetManager::RemoveTexture);
    c.Method("DisposeDynamicAsset", &DynamicAssetManager::DisposeDynamicAsset);
    c.Method("LogStatusInfo", &DynamicAssetManager::LogStatusInfo);
}
