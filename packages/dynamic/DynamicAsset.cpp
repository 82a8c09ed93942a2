/*
 * Fetches a texture from DynamicAssetManager and puts it on the renderer found on the same object.
 * LoadTexture is the centre: it decides whether what is held still fits, lets LoadImage swap the
 * cache reference, then has ApplyTexture pick the receiver. Component lookups are kept in slots
 * that Look fills and Known only reads, so FindTargets or OnEnable must come before Known. Sprites
 * are cut from the held texture by the entry of assetData that m_spriteName selects.
 */
#include "packages/dynamic/DynamicAsset.h"

#include "core/services/Extensions.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "packages/dynamic/DynamicAssetManager.h"
#include "packages/dynamic/SetTextureScript.h"

namespace {

// Textures at least this wide that a material already shows are not put on it again.
constexpr int UNCHANGED_MIN_WIDTH = 128;
// Pictures at most this wide are placeholders and are fetched again at every load.
constexpr int RELOAD_MAX_WIDTH = 32;

} // namespace

// Searches the object once and remembers a miss as well, so a component added later is not found
// until the slot's looked flag is cleared.
template <class T>
T* DynamicAsset::Look(Found<T>& slot) {
    if (!slot.looked) {
        slot.ref = GetComponent<T>();
        slot.looked = true;
    }
    return slot.ref.Get();
}

void DynamicAsset::RegisterType() { engine::ComponentRegistry::Register<DynamicAsset>("DynamicAsset"); }

void DynamicAsset::Awake() {
    if (autoLoad && !isForPreView) LoadTexture(false);
}

// Repeats the check made in Awake; a picture that loaded there and still fits is only applied
// again, not fetched.
void DynamicAsset::Start() {
    if (autoLoad && !isForPreView) LoadTexture(false);
}

// Runs every frame, so a changed path or a texture that failed to load is picked up without an
// explicit call.
void DynamicAsset::Update() {
    if (autoLoad) LoadTexture(false);
}

// Looking the first kinds up now fixes the receiver before any load.
void DynamicAsset::OnEnable() {
    engine::Component* kinds[] = {Look(m_image), Look(m_rawImage), Look(m_spriteRenderer), Look(m_meshRenderer),
                                  Look(m_skinnedMeshRenderer)};
    // A receiver that is already set stays, but the lookups above have run all the same, and
    // ApplyTexture relies on those slots.
    if (target) return;
    for (engine::Component* kind : kinds) {
        if (kind) {
            target = kind;
            return;
        }
    }
}

void DynamicAsset::OnDestroy() { DropReference(); }

// Gives the reference back with the path and flag it was taken with, not with currentPath and
// textureWriteEnable, which are public and may have changed since. The flag is cleared first, so a
// second call does nothing.
void DynamicAsset::DropReference() {
    if (!m_holdsReference) return;
    m_holdsReference = false;
    if (!engine::Application::isPlaying()) return;
    if (DynamicAssetManager* manager = DynamicAssetManager::Instance()) manager->RemoveTexture(m_heldPath, m_heldWritable);
}

void DynamicAsset::FindTargets() {
    if (!target) {
        engine::Component* found = nullptr;
        if (!found) found = Look(m_image);
        if (!found) found = Look(m_rawImage);
        if (!found) found = Look(m_spriteRenderer);
        if (!found) found = Look(m_meshRenderer);
        if (!found) found = Look(m_skinnedMeshRenderer);
        // The script comes last, so it is looked for only when there is no target and none of the
        // renderers above is present.
        if (!found) found = Look(m_textureScript);
        if (found) target = found;
    }
    // Unlike the other kinds, the skeletons are searched for again at each call. One that is found
    // replaces even a target set before, and the UI graphic wins over the scene skeleton.
    m_skeletonRenderer.looked = false;
    m_skeletonGraphic.looked = false;
    if (engine::Component* skeleton = Look(m_skeletonRenderer)) target = skeleton;
    if (engine::Component* graphic = Look(m_skeletonGraphic)) target = graphic;
}

void DynamicAsset::LoadTexture(bool forceLoad) {
    const bool noPath = targetPath.empty();
    // A path of just ".bytes" counts as no data, and LoadImage then falls back to targetPath.
    const bool noData = !assetData || assetData->path == ".bytes";
    if (noPath && noData) return;
    // No texture, the white default, or a path other than that of assetData all call for a fetch.
    // With currentPath "a" and assetData->path "b", for example, the picture is stale.
    const bool stale = !m_mainTexture || m_mainTexture == engine::Graphic::whiteTexture() ||
                       (assetData && currentPath != assetData->path);
    // A texture 32 wide is fetched again, one 33 wide is kept.
    const bool tiny = m_mainTexture && m_mainTexture->width() <= RELOAD_MAX_WIDTH;
    if (forceLoad || stale || tiny || (currentPath != targetPath && !assetData)) {
        if (!noData && assetData->path.empty()) {
            engine::Log::Error("Missing Path: " + assetData->name, assetData.get());
            return;
        }
        LoadImage();
    }
    // Reached without a fetch too, so a receiver that has lost its picture gets it back.
    ApplyTexture(forceLoad);
}

void DynamicAsset::LoadImage() {
    const bool noData = !assetData || assetData->path == ".bytes";
    const std::string path = noData ? targetPath : assetData->path;
    DynamicAssetManager* manager = DynamicAssetManager::Instance();
    // Returns before anything is dropped, so without a manager the old texture and its reference
    // stay.
    if (!manager) return;
    // The reference held goes before the new one is taken, so that a reload of the same picture does not
    // count twice.
    DropReference();
    currentPath = path;
    m_mainTexture = manager->GetTexture(currentPath, textureWriteEnable, Extensions::GetHierarchyPath(gameObject()));
    // A failed fetch leaves no reference to give back, and the null texture makes the next
    // LoadTexture try again.
    if (m_mainTexture) {
        m_holdsReference = true;
        m_heldPath = currentPath;
        m_heldWritable = textureWriteEnable;
    }
}

// Chooses by the filled slots in a fixed order, not by target; the first kind present gets the
// picture. With isForceNoUpdate set, an image, raw image, sprite renderer or skeleton graphic that
// already shows something is left alone, while an empty one is still filled.
void DynamicAsset::ApplyTexture(bool forceLoad) {
    FindTargets();
    if (engine::Image* image = Known(m_image)) {
        if (!image->sprite() || !isForceNoUpdate) image->SetSprite(CreateSprite(forceLoad));
        if (isAutoNativeSize && image->sprite()) image->SetNativeSize();
    } else if (engine::RawImage* raw = Known(m_rawImage)) {
        if (!raw->texture() || !isForceNoUpdate) raw->SetTexture(m_mainTexture);
        if (isAutoNativeSize && m_mainTexture) raw->SetNativeSize();
    } else if (engine::SpriteRenderer* sprite = Known(m_spriteRenderer)) {
        if (!sprite->sprite || !isForceNoUpdate) sprite->sprite = CreateSprite(forceLoad);
    } else if (engine::skeleton::SkeletonGraphic* graphic = Known(m_skeletonGraphic)) {
        if (!graphic->overrideTexture || !isForceNoUpdate) {
            graphic->overrideTexture = m_mainTexture;
            graphic->SetVerticesDirty();
        }
        if (isAutoNativeSize && m_mainTexture) graphic->SetNativeSize();
    } else if (Known(m_meshRenderer) || Known(m_skeletonRenderer)) {
        ApplyToMesh();
    } else if (Known(m_skinnedMeshRenderer)) {
        ApplyToSkinnedMesh();
    } else if (SetTextureScript* script = Known(m_textureScript)) {
        if (std::shared_ptr<engine::Material> material = script->GetMaterial(materialIndex))
            material->SetTexture(nameId, m_mainTexture);
    }
}

// Tells whether setting the texture can be skipped. One 128 wide that the material already shows
// is skipped; one 64 wide is set again.
bool DynamicAsset::ShowsTexture(const std::shared_ptr<engine::Material>& material) const {
    return material && m_mainTexture && material->mainTexture() == m_mainTexture &&
           m_mainTexture->width() >= UNCHANGED_MIN_WIDTH;
}

void DynamicAsset::ApplyToMesh() {
    // The skeleton is tried first, since its object may have a mesh renderer as well. Past this
    // block the mesh renderer is known to exist, because ApplyTexture comes here only when one of
    // the two does.
    if (engine::skeleton::SkeletonRenderer* skeleton = Known(m_skeletonRenderer)) {
        if (ShowsTexture(SkeletonMaterialShown(*skeleton))) return;
        ApplyToSkeleton(*skeleton);
        return;
    }
    engine::MeshRenderer* mesh = Known(m_meshRenderer);
    std::vector<std::shared_ptr<engine::Material>> materials = mesh->materials();
    // With two materials only 0 and 1 pass. The default index of -1 stops here, before the cast to
    // an unsigned type would turn it into a huge number.
    if (materialIndex < 0 || materialIndex >= static_cast<int>(materials.size())) return;
    const std::shared_ptr<engine::Material>& material = materials[static_cast<std::size_t>(materialIndex)];
    if (!material || ShowsTexture(material)) return;
    material->SetTexture(nameId, m_mainTexture);
}

void DynamicAsset::ApplyToSkinnedMesh() {
    engine::SkinnedMeshRenderer* mesh = Known(m_skinnedMeshRenderer);
    std::vector<std::shared_ptr<engine::Material>> materials = mesh->materials();
    if (materialIndex < 0 || materialIndex >= static_cast<int>(materials.size())) return;
    const std::shared_ptr<engine::Material>& material = materials[static_cast<std::size_t>(materialIndex)];
    if (!material || ShowsTexture(material)) return;
    material->SetTexture(nameId, m_mainTexture);
}

std::shared_ptr<engine::Sprite> DynamicAsset::CreateSprite(bool forceReload) {
    if (!assetData) return nullptr;
    // The entry is kept in m_spriteInfo, where rect() and pivot() read it afterwards.
    m_spriteInfo = assetData->GetSpriteInfo(m_spriteName);
    if (!m_spriteInfo) {
        engine::Log::Info("ERROR: Not sprite info set for this with name:" + m_spriteName, gameObject());
        return nullptr;
    }
    return m_spriteInfo->CreateSprite(m_mainTexture, forceReload);
}

void DynamicAsset::SetDynamicAssetData(std::shared_ptr<DynamicAssetData> value) {
    // Must run before assetData is replaced, because SetSpriteName does nothing while there is no
    // data. Setting the same data again keeps the sprite name but still forces a load.
    if (value != assetData) SetSpriteName("");
    assetData = std::move(value);
    if (assetData && !assetData->path.empty()) LoadTexture(true);
}

void DynamicAsset::SetSpriteName(const std::string& value) {
    if (!assetData) return;
    FindTargets();
    // An empty name takes the sprite off the receiver at once, without a lookup in the sheet.
    if (value.empty()) {
        m_spriteName.clear();
        if (engine::Image* image = Known(m_image)) image->SetSprite(nullptr);
        else if (engine::SpriteRenderer* sprite = Known(m_spriteRenderer)) sprite->sprite = nullptr;
        return;
    }
    m_spriteName = value;
    // A name the sheet lacks gives a null sprite: the receiver is emptied, yet the name is kept.
    std::shared_ptr<engine::Sprite> sprite = CreateSprite(false);
    if (engine::Image* image = Known(m_image)) image->SetSprite(sprite);
    else if (engine::SpriteRenderer* renderer = Known(m_spriteRenderer)) renderer->sprite = sprite;
}

engine::Rect DynamicAsset::rect() {
    // Looks the entry up again only when the cached one belongs to another name; without an entry
    // the result is a default rectangle.
    if (!m_spriteInfo || m_spriteInfo->name != m_spriteName)
        m_spriteInfo = assetData ? assetData->GetSpriteInfo(m_spriteName) : nullptr;
    return m_spriteInfo ? m_spriteInfo->rect : engine::Rect();
}

// Uses the entry found last, without a new lookup, and the centre when there is none.
engine::Vector2 DynamicAsset::pivot() const { return m_spriteInfo ? m_spriteInfo->pivot : engine::Vector2(0.5f, 0.5f); }

engine::Vector2 DynamicAsset::offset() const {
    return assetData && assetData->trimInfo ? assetData->trimInfo->GetCenterOffset() : engine::Vector2();
}

// Asks the object directly instead of the slots, so the answer does not depend on an earlier
// FindTargets.
bool DynamicAsset::IsSkeleton() const { return GetComponent<engine::skeleton::SkeletonRenderer>() != nullptr; }

bool DynamicAsset::IsSkeletonUI() const { return GetComponent<engine::skeleton::SkeletonGraphic>() != nullptr; }

// Swaps the skeleton and its picture data together; when the receiver is no skeleton, both stay as
// they were. The new asset is assigned before Initialize so that it is in place when that runs. No
// texture is loaded here: with autoLoad on, the next Update sees that the path differs and fetches
// it.
void DynamicAsset::ChangeSkeletonData(std::shared_ptr<engine::skeleton::SkeletonDataAsset> dataAsset,
                                      std::shared_ptr<DynamicAssetData> data) {
    FindTargets();
    engine::Component* receiver = target.Get();
    if (auto* skeleton = dynamic_cast<engine::skeleton::SkeletonRenderer*>(receiver)) {
        skeleton->skeletonDataAsset = std::move(dataAsset);
        skeleton->Initialize(true);
    } else if (auto* graphic = dynamic_cast<engine::skeleton::SkeletonGraphic*>(receiver)) {
        graphic->skeletonDataAsset = std::move(dataAsset);
        graphic->Initialize(true);
    } else {
        return;
    }
    assetData = std::move(data);
}
