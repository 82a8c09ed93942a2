/*
 * Prepares the dress-up scene on waking: it fetches the selected mannequin's record, groups the
 * layer renderers by item type and blanks them. The results are kept in fields that Bind also
 * opens to scripts.
 */
#include "boutique/dress/P003Scene.h"
#include "engine/lua/ClassBuilder.h"

#include "boutique/dress/OutfitLayersBind.h"

#include "boutique/model/GameDataManager.h"
#include "boutique/model/MannequinData.h"
#include "engine/scene/SceneObject.h"

void P003Scene::Awake() { SetUp(); }

void P003Scene::SetUp() {
    CurSelectedMannequinData = GameDataManager::Instance()->CurSelectedMannequinData();
    SpriteRendererDic = outfit::MapLayers(*this);
    // Holder order must match layer order, because ClearLayer uses one index for both: 0 is Dress,
    // 1 is Dress_s.
    DressDynamicAssets = {Dress_DA, Dress_DA_s};
    // Read from the current transforms, so running SetUp again after a dress layer has moved
    // records the moved place as its origin.
    DressOriginLocalPoses = outfit::DressPositions(*this);
    // The mannequin starts bare: its record's outfit is the scripts' to put on.
    for (const auto& [type, layers] : SpriteRendererDic) outfit::ClearLayers(type, layers, DressDynamicAssets);
}

void P003Scene::Bind(engine::lua::ClassBuilder<P003Scene>& c) {
    using P = P003Scene;
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("P003Scene")->AddComponent<P>(); });
    // Scripts calling Awake reach the non-virtual SetUp directly.
    c.Method("Awake", &P::SetUp);
    c.Field("DecoratableMannequin", &P::DecoratableMannequin);
    c.Field("UISideBar_MannequinDecorate", &P::UISideBar_MannequinDecorate);
    c.Field("MannequinPreviewScrollView", &P::MannequinPreviewScrollView);
    c.Field("BackBtn", &P::BackBtn);
    c.Field("LeftBtn", &P::LeftBtn);
    c.Field("RightBtn", &P::RightBtn);
    c.Field("ComfirmBtn", &P::ComfirmBtn);
    c.Field("Sprite", &P::Sprite);
    outfit::BindLayers(c);
    c.Field("CurSelectedMannequinData", &P::CurSelectedMannequinData);
    c.Field("DressOriginLocalPoses", &P::DressOriginLocalPoses);
    c.Field("SpriteRendererDic", &P::SpriteRendererDic);
    c.Field("DressDynamicAssets", &P::DressDynamicAssets);
}
