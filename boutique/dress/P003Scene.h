#pragma once
// The dress-up scene's controller: it takes the record of the mannequin chosen on the shop floor and lays the
// mannequin's outfit layers out by item type, bare, with the dress layers' home positions noted. The wardrobe,
// the choice of items, the snapshot and the way back are the scene's scripts' work.
#include <memory>
#include <vector>

#include "boutique/dress/OutfitLayers.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "packages/dynamic/DynamicAsset.h"

class MannequinData;

class P003Scene : public engine::Component {
public:
    engine::Ref<engine::Transform> DecoratableMannequin;
    engine::Ref<engine::Transform> UISideBar_MannequinDecorate;
    engine::Ref<engine::Transform> MannequinPreviewScrollView;
    engine::Ref<engine::Button> BackBtn;
    engine::Ref<engine::Button> LeftBtn;
    engine::Ref<engine::Button> RightBtn;
    engine::Ref<engine::Button> ComfirmBtn;
    engine::Ref<engine::SpriteRenderer> Sprite;
    engine::Ref<engine::SpriteRenderer> Dress;
    engine::Ref<engine::SpriteRenderer> Dress_s;
    engine::Ref<DynamicAsset> Dress_DA;
    engine::Ref<DynamicAsset> Dress_DA_s;
    engine::Ref<engine::SpriteRenderer> Clothes;
    engine::Ref<engine::SpriteRenderer> Clothes_s;
    engine::Ref<engine::SpriteRenderer> Pants;
    engine::Ref<engine::SpriteRenderer> Pants_s;
    engine::Ref<engine::SpriteRenderer> Coat;
    engine::Ref<engine::SpriteRenderer> Coat_s;
    engine::Ref<engine::SpriteRenderer> Shoes;
    engine::Ref<engine::SpriteRenderer> Hair;
    engine::Ref<engine::SpriteRenderer> Hair_s;
    engine::Ref<engine::SpriteRenderer> Headwear;
    engine::Ref<engine::SpriteRenderer> Headwear_s;
    engine::Ref<engine::SpriteRenderer> Handwear;
    engine::Ref<engine::SpriteRenderer> Handwear_s;
    engine::Ref<engine::SpriteRenderer> Necklace;
    engine::Ref<engine::SpriteRenderer> Earring;
    engine::Ref<engine::SpriteRenderer> Makeup;
    std::shared_ptr<MannequinData> CurSelectedMannequinData;
    std::vector<engine::Vector3> DressOriginLocalPoses = std::vector<engine::Vector3>(2);
    outfit::LayerMap SpriteRendererDic;
    outfit::Holders DressDynamicAssets = outfit::Holders(2);

    void Awake() override;
    // The wake-up set-up, also run by scripts.
    void SetUp();

    template <class V>
    void VisitFields(V& v) {
        v("DecoratableMannequin", DecoratableMannequin);
        v("UISideBar_MannequinDecorate", UISideBar_MannequinDecorate);
        v("MannequinPreviewScrollView", MannequinPreviewScrollView);
        v("BackBtn", BackBtn);
        v("LeftBtn", LeftBtn);
        v("RightBtn", RightBtn);
        v("ComfirmBtn", ComfirmBtn);
        v("Sprite", Sprite);
        outfit::VisitLayers(v, *this);
    }

    static void Bind(engine::lua::ClassBuilder<P003Scene>& c);
};
