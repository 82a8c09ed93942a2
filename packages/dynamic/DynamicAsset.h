#pragma once
// Puts a picture from the run-time texture cache on whatever renderer its object has: a UI image or a sprite
// renderer (a sprite of the sprite sheet `assetData`), a raw image, a UI skeleton graphic (its override
// texture), a mesh or skinned mesh renderer or a SetTextureScript (a material's texture property), or a
// scene skeleton (a copy of its atlas material drawn in the atlas material's place).
//
// The component holds at most one reference in the cache: the path it shows (`currentPath`, with the
// writable flag it was fetched with). A reload of the same picture keeps that one reference; a change of
// picture drops it first; destroying the component drops it.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "packages/dynamic/DynamicAssetData.h"

namespace engine {
class Image;
class RawImage;
class SpriteRenderer;
class MeshRenderer;
class SkinnedMeshRenderer;
namespace skeleton {
class SkeletonRenderer;
class SkeletonGraphic;
class SkeletonDataAsset;
} // namespace skeleton
} // namespace engine
class SetTextureScript;

class DynamicAsset : public engine::Component {
public:
    std::shared_ptr<DynamicAssetData> assetData;
    bool autoLoad = true;
    bool textureWriteEnable = false;
    int materialIndex = -1;
    bool isForceNoUpdate = false;
    bool isAutoNativeSize = false;
    bool isForPreView = false;
    std::string nameId = engine::Material::MAIN_TEXTURE;
    engine::Ref<engine::Component> target;
    std::string currentPath;
    std::string targetPath;

    // Reloads the picture when forced or when what is held is stale or tiny, then applies it.
    void LoadTexture(bool forceLoad);
    // The sprite named spriteName of assetData, on mainTexture; none without data or without such an entry.
    std::shared_ptr<engine::Sprite> CreateSprite(bool forceReload);

    std::shared_ptr<DynamicAssetData> dynamicAssetData() const { return assetData; }
    void SetDynamicAssetData(std::shared_ptr<DynamicAssetData> value);
    const std::string& spriteName() const { return m_spriteName; }
    void SetSpriteName(const std::string& value);
    engine::Rect rect();
    engine::Vector2 pivot() const;
    engine::Vector2 offset() const;
    const std::shared_ptr<engine::Texture2D>& mainTexture() const { return m_mainTexture; }

    bool IsSkeleton() const;
    bool IsSkeletonUI() const;
    void ChangeSkeletonData(std::shared_ptr<engine::skeleton::SkeletonDataAsset> dataAsset,
                            std::shared_ptr<DynamicAssetData> data);

    template <class V>
    void VisitFields(V& v) {
        v("assetData", assetData);
        v("autoLoad", autoLoad);
        v("textureWriteEnable", textureWriteEnable);
        v("materialIndex", materialIndex);
        v("isForceNoUpdate", isForceNoUpdate);
        v("isAutoNativeSize", isAutoNativeSize);
        v("isForPreView", isForPreView);
        v("spriteName", m_spriteName);
        v("nameId", nameId);
        v("currentPath", currentPath);
        v("targetPath", targetPath);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<DynamicAsset>& c);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    template <class T>
    struct Found {
        engine::Ref<T> ref;
        bool looked = false;
    };
    template <class T>
    T* Look(Found<T>& slot);
    template <class T>
    T* Known(const Found<T>& slot) const { return slot.ref.Get(); }

    void FindTargets();
    void LoadImage();
    void ApplyTexture(bool forceLoad);
    void ApplyToMesh();
    void ApplyToSkinnedMesh();
    void ApplyToSkeleton(engine::skeleton::SkeletonRenderer& skeleton);
    std::shared_ptr<engine::Material> SkeletonMaterialShown(engine::skeleton::SkeletonRenderer& skeleton) const;
    bool ShowsTexture(const std::shared_ptr<engine::Material>& material) const;
    void DropReference();

    std::string m_spriteName;
    std::shared_ptr<SpriteInfo> m_spriteInfo;
    std::shared_ptr<engine::Texture2D> m_mainTexture;
    bool m_holdsReference = false;
    std::string m_heldPath;
    bool m_heldWritable = false;
    std::shared_ptr<engine::Material> m_atlasMaterial;

    Found<engine::Image> m_image;
    Found<engine::RawImage> m_rawImage;
    Found<engine::SpriteRenderer> m_spriteRenderer;
    Found<engine::MeshRenderer> m_meshRenderer;
    Found<engine::SkinnedMeshRenderer> m_skinnedMeshRenderer;
    Found<SetTextureScript> m_textureScript;
    Found<engine::skeleton::SkeletonRenderer> m_skeletonRenderer;
    Found<engine::skeleton::SkeletonGraphic> m_skeletonGraphic;
};
