#pragma once
// Dresses a skeleton character by repainting its atlas pages: the character draws with private copies of
// its page materials whose main textures are render textures (each page copied once, one per frame, when
// the component awakes), and a garment picture is painted straight over the region a slot shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderTexture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonRenderer.h"

class SkeletonClothRender : public engine::Component {
public:
    static void Bind(engine::lua::ClassBuilder<SkeletonClothRender>& c);

    static constexpr const char* CLOTH_SHADER_PATH = "Shader/SkeletonClothRender.shader";

    std::shared_ptr<engine::skeleton::Skeleton> skeleton;
    engine::Ref<engine::skeleton::SkeletonRenderer> skeletonRender;
    // The copies in atlas order, and by position their render textures (none for a copy without a page
    // texture, so that positions stay paired) and the source pages copied.
    std::vector<std::shared_ptr<engine::Material>> m_Materials;
    std::vector<std::shared_ptr<engine::RenderTexture>> m_RenderTextures;
    std::vector<std::shared_ptr<engine::Texture>> m_Textures;
    // Every page has been copied (hides the component's own awake flag on purpose: scripts read this one).
    bool isAwake = false;

    void Prepare();
    void Awake() override;

    // Waits for the copies, then covers the region the slot shows; the skeleton and renderer are not used.
    void ChangeTexture(engine::skeleton::Skeleton* sk, engine::Renderer* renderer, const std::string& slotName,
                       const std::shared_ptr<engine::Texture>& texture);
    // At once: before the copies exist it paints nothing and warns.
    void ChangeTexture(const std::string& slotName, const std::shared_ptr<engine::Texture>& texture);
    void Cover(const std::string& regionName, const std::shared_ptr<engine::Texture>& newTexture);
    std::shared_ptr<engine::skeleton::AtlasRegion> GetAtlasRegion(const std::string& regionName) const;
    int GetRenderTextureIndex(const std::string& regionName) const;
    static void RenderToRenderTexture(engine::RenderTexture* target, const std::shared_ptr<engine::Texture>& texture,
                                      const engine::skeleton::AtlasRegion& region, int applyPMA);
    // rectangle: u, v (top left), u', v' (bottom right) of the page.
    static void RenderToRenderTexture(engine::RenderTexture* target, const std::shared_ptr<engine::Texture>& texture,
                                      const engine::Vector4& rectangle, bool rotate, int applyPMA);
    // Drops this component's hold on the source pages and the asset cache's; holders elsewhere keep them.
    void UnloadAssetWithCloth();

private:
    engine::Routine CopyPages();
    engine::Routine CoverWhenReady(std::string slotName, std::shared_ptr<engine::Texture> texture);
    void CoverSlot(const std::string& slotName, const std::shared_ptr<engine::Texture>& texture);
};
