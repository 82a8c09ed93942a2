/*
 * Registers the resource, bundle and asset classes with the script class list, together with the
 * texture and sprite enums. The names given here as strings are the ones handed to the list for
 * scripts, separate from the C++ type names, so changing one changes what is registered. It holds
 * no state; the members of each class are described by that class's own Bind function.
 */
#include "engine/assets/AssetClasses.h"

#include "engine/assets/AnimationCurveAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassList.h"

namespace engine {

void AddAssetClasses(lua::ClassList& classes) {
    // One chained expression builds the whole list, so a new class or enum goes before the closing
    // semicolon. Enum values are cast from the C++ enumerators rather than written as numbers, so
    // renumbering an enumerator carries over by itself, while a newly added enumerator has to be
    // listed here by hand before it is part of the registration.
    classes.Add<Resources>("Resources")
        .Add<ResourceRequest>("ResourceRequest")
        .Add<AssetBundle>("AssetBundle")
        .Add<AssetBundleCreateRequest>("AssetBundleCreateRequest")
        .Add<AssetBundleRequest>("AssetBundleRequest")
        .Add<Texture>("Texture")
        .Add<Texture2D>("Texture2D")
        .Add<Sprite>("Sprite")
        .Add<TextAsset>("TextAsset")
        .Add<DataAsset>("DataAsset")
        .Add<AnimationCurveAsset>("AnimationCurveAsset")
        .Add<Material>("Material")
        .Add<Shader>("Shader")
        .Add<AudioClip>("AudioClip")
        .Add<Font>("Font")
        .Add<Mesh>("Mesh")
        .Enum("TextureWrapMode", {{"Repeat", static_cast<long long>(TextureWrapMode::Repeat)},
                                  {"Clamp", static_cast<long long>(TextureWrapMode::Clamp)},
                                  {"Mirror", static_cast<long long>(TextureWrapMode::Mirror)},
                                  {"MirrorOnce", static_cast<long long>(TextureWrapMode::MirrorOnce)}})
        .Enum("FilterMode", {{"Point", static_cast<long long>(FilterMode::Point)},
                             {"Bilinear", static_cast<long long>(FilterMode::Bilinear)},
                             {"Trilinear", static_cast<long long>(FilterMode::Trilinear)}})
        .Enum("TextureFormat", {{"Alpha8", static_cast<long long>(TextureFormat::Alpha8)},
                                {"RGB24", static_cast<long long>(TextureFormat::RGB24)},
                                {"RGBA32", static_cast<long long>(TextureFormat::RGBA32)},
                                {"ARGB32", static_cast<long long>(TextureFormat::ARGB32)}})
        .Enum("SpriteMeshType", {{"FullRect", static_cast<long long>(SpriteMeshType::FullRect)},
                                 {"Tight", static_cast<long long>(SpriteMeshType::Tight)}});
}

} // namespace engine
