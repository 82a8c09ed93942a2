/*
 * Paints garment pictures into private render-texture copies of a character's atlas pages, so the
 * shared page textures keep their content. CopyPages builds the copies as a routine started by
 * Awake and raises isAwake at its end; both ChangeTexture forms depend on that flag, one by
 * waiting and one by refusing. A paint goes from the slot name to its attachment's name, to the
 * atlas region of that name, to the render texture of the region's page, and ends in one textured
 * quad. The lookup relies on m_Materials and m_RenderTextures being matched by index.
 */
#include "boutique/skeleton/SkeletonClothRender.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/render/GL.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAnimator.h"
#include "engine/skeleton/SkeletonShaders.h"
#include "packages/loading/ResourcesManager.h"

using namespace engine::skeleton;

namespace {

// The loaded shader file wins; if it is absent or of another kind the cast gives null and the
// shader is looked up by name instead. The result may still be null, which RenderToRenderTexture
// checks.
std::shared_ptr<engine::Shader> ClothShader() {
    if (auto s = std::dynamic_pointer_cast<engine::Shader>(
            ResourcesManager::LoadByRelativePath(engine::Shader::KIND, SkeletonClothRender::CLOTH_SHADER_PATH)))
        return s;
    return engine::Shader::Find(SkeletonShaders::CLOTH_RENDER);
}

std::shared_ptr<engine::Texture> Black() {
    auto t = std::make_shared<engine::Texture2D>(1, 1);
    t->SetPixel(0, 0, engine::Color(0, 0, 0, 1));
    t->Apply();
    return t;
}

} // namespace

// A skeleton found once is kept, while the renderer is fetched anew on each call.
// SkeletonAnimation is asked before SkeletonAnimator, so it wins where both are present.
void SkeletonClothRender::Prepare() {
    if (!skeleton) {
        if (auto* a = GetComponent<SkeletonAnimation>()) skeleton = a->sharedSkeleton();
        else if (auto* d = GetComponent<SkeletonAnimator>()) skeleton = d->sharedSkeleton();
    }
    skeletonRender = GetComponent<SkeletonRenderer>();
}

void SkeletonClothRender::Awake() { StartRoutine(CopyPages()); }

engine::Routine SkeletonClothRender::CopyPages() {
    SkeletonShaders::Register();
    Prepare();
    m_Materials.clear();
    SkeletonRenderer* r = skeletonRender.Get();
    // Without a renderer or data asset no page is copied, yet isAwake is still set below, so
    // waiting calls go on and end at index -1 without painting.
    if (r && r->skeletonDataAsset)
        for (const auto& atlas : r->skeletonDataAsset->atlasAssets)
            for (const auto& source : atlas ? atlas->materials() : std::vector<std::shared_ptr<engine::Material>>{}) {
                if (!source) continue;
                auto copy = std::make_shared<engine::Material>(*source);
                // GetRenderTextureIndex finds a copy by this name, so it must equal the source's.
                copy->name = source->name;
                r->customMaterialOverride[source] = copy;
                m_Materials.push_back(copy);
            }
    m_RenderTextures.clear();
    m_Textures.clear();
    for (std::size_t i = 0; i < m_Materials.size(); ++i) {
        const auto copy = m_Materials[i];
        const auto t = copy->mainTexture();
        engine::Log::Info("SkeletonClothRender page " + (t ? t->name : std::string("none")));
        if (t) {
            auto target = std::make_shared<engine::RenderTexture>(t->width(), t->height(), 0);
            target->name = t->name;
            copy->SetMainTexture(target);
            // The rectangle (0, 1, 1, 0) puts each picture corner on the same page corner, so the
            // whole page is copied upright.
            RenderToRenderTexture(target.get(), t, engine::Vector4(0, 1, 1, 0), false, 0);
            m_RenderTextures.push_back(target);
            m_Textures.push_back(t);
        } else {
            m_RenderTextures.push_back(nullptr); // keeps the copies and render textures paired by position
        }
        co_await engine::WaitForEndOfFrame{};
    }
    engine::Resources::UnloadUnusedAssets();
    isAwake = true;
    co_await engine::NextFrame{};
}

void SkeletonClothRender::ChangeTexture(Skeleton*, engine::Renderer*, const std::string& slotName,
                                        const std::shared_ptr<engine::Texture>& texture) {
    Prepare();
    if (!skeleton || !skeleton->FindSlot(slotName)) return;
    StartRoutine(CoverWhenReady(slotName, texture));
}

// Both parameters are taken by value because the routine stays suspended while the caller's
// arguments may already be gone. The slot is looked up again after the wait, so the attachment
// shown then decides which region is painted.
engine::Routine SkeletonClothRender::CoverWhenReady(std::string slotName, std::shared_ptr<engine::Texture> texture) {
    co_await engine::WaitUntil{[this] { return isAwake; }};
    CoverSlot(slotName, texture);
}

void SkeletonClothRender::ChangeTexture(const std::string& slotName, const std::shared_ptr<engine::Texture>& texture) {
    if (!isAwake) {
        engine::Log::Warning("SkeletonClothRender: the pages of " + (gameObject() ? gameObject()->name : std::string()) +
                             " are not copied yet; " + slotName + " is not painted");
        return;
    }
    CoverSlot(slotName, texture);
}

void SkeletonClothRender::CoverSlot(const std::string& slotName, const std::shared_ptr<engine::Texture>& texture) {
    Slot* slot = skeleton ? skeleton->FindSlot(slotName) : nullptr;
    if (slot && slot->attachment()) Cover(slot->attachment()->name, texture);
}

void SkeletonClothRender::Cover(const std::string& regionName, const std::shared_ptr<engine::Texture>& newTexture) {
    const int i = GetRenderTextureIndex(regionName);
    // The upper bound matters while CopyPages runs: m_Materials is filled at once but
    // m_RenderTextures grows by one a frame, so an index may not have its target yet. A null
    // target marks a page without a texture.
    if (i < 0 || i >= static_cast<int>(m_RenderTextures.size()) || !m_RenderTextures[static_cast<std::size_t>(i)]) return;
    if (auto region = GetAtlasRegion(regionName))
        RenderToRenderTexture(m_RenderTextures[static_cast<std::size_t>(i)].get(), newTexture, *region, 0);
}

std::shared_ptr<AtlasRegion> SkeletonClothRender::GetAtlasRegion(const std::string& regionName) const {
    SkeletonRenderer* r = skeletonRender.Get();
    return r && r->skeletonDataAsset ? r->skeletonDataAsset->FindRegion(regionName) : nullptr;
}

int SkeletonClothRender::GetRenderTextureIndex(const std::string& regionName) const {
    const auto region = GetAtlasRegion(regionName);
    if (!region || !region->page || !region->page->material) return -1;
    for (std::size_t i = 0; i < m_Materials.size(); ++i)
        if (m_Materials[i]->name == region->page->material->name) return static_cast<int>(i);
    return -1;
}

void SkeletonClothRender::RenderToRenderTexture(engine::RenderTexture* target, const std::shared_ptr<engine::Texture>& texture,
                                                const AtlasRegion& region, int applyPMA) {
    RenderToRenderTexture(target, texture, engine::Vector4(region.u, region.v, region.u2, region.v2), region.rotate, applyPMA);
}

void SkeletonClothRender::RenderToRenderTexture(engine::RenderTexture* target, const std::shared_ptr<engine::Texture>& texture,
                                                const engine::Vector4& rectangle, bool rotate, int applyPMA) {
    const auto shader = ClothShader();
    if (!shader) {
        engine::Log::Error("SkeletonClothRender: the shader " + std::string(CLOTH_SHADER_PATH) + " is missing; nothing is painted");
        return;
    }
    // The active target is remembered and put back at the end, so that later drawing does not land
    // on the page.
    engine::RenderTexture* previous = engine::RenderTexture::active();
    engine::RenderTexture::SetActive(target);
    engine::GL::PushMatrix();
    // The ortho matrix maps 0 to 1 across the target, so page coordinates serve directly as vertex
    // positions.
    engine::GL::LoadOrtho();
    engine::Material material(shader);
    std::shared_ptr<engine::Texture> picture = texture ? texture : Black();
    if (applyPMA == 1) picture = SkeletonShaders::PremultipliedCopy(*picture);
    material.SetTexture(engine::Material::MAIN_TEXTURE, picture);
    material.SetInt("_ApplyPMA", applyPMA);
    engine::GL::SetPass(&material, 0);
    const float u = rectangle.x, v = rectangle.y, u2 = rectangle.z, v2 = rectangle.w;
    // Texture corners (0, 1), (1, 1), (1, 0), (0, 0) onto the page; a rotated region is stored turned.
    const float corners[2][8] = {{u, v, u2, v, u2, v2, u, v2}, {u, v2, u, v, u2, v, u2, v2}};
    const float uvs[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    // With rotate, the picture's top left corner (0, 1) lands at (u, v2) and its top right (1, 1)
    // at (u, v): the top edge runs up the region's left side, a quarter turn counterclockwise.
    const float* at = corners[rotate ? 1 : 0];
    engine::GL::Begin(engine::GL::QUADS);
    for (int k = 0; k < 4; ++k) {
        engine::GL::TexCoord2(uvs[k * 2], uvs[k * 2 + 1]);
        engine::GL::Vertex3(at[k * 2], at[k * 2 + 1], 0);
    }
    engine::GL::End();
    engine::GL::PopMatrix();
    engine::RenderTexture::SetActive(previous);
}

// The list is emptied after the unloads, since it keeps the pointers passed to them valid; a
// second call then finds nothing to do. The painted render textures are untouched.
void SkeletonClothRender::UnloadAssetWithCloth() {
    for (const auto& t : m_Textures) engine::Resources::UnloadAsset(t.get());
    m_Textures.clear();
}

void SkeletonClothRender::Bind(engine::lua::ClassBuilder<SkeletonClothRender>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("SkeletonClothRender")->AddComponent<SkeletonClothRender>(); });
    c.Method("ChangeTexture", engine::lua::Overload<void(Skeleton*, engine::Renderer*, const std::string&,
                                                         const std::shared_ptr<engine::Texture>&)>(&SkeletonClothRender::ChangeTexture));
    c.Method("ChangeTexture", engine::lua::Overload<void(const std::string&, const std::shared_ptr<engine::Texture>&)>(
                                  &SkeletonClothRender::ChangeTexture));
    c.Method("UnloadAssetWithCloth", &SkeletonClothRender::UnloadAssetWithCloth);
    c.Field("isAwake", &SkeletonClothRender::isAwake);
}
