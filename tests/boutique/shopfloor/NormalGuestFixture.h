#pragma once
// Customers on the test shop floor: a customer skeleton with the default skin and three customer skins and
// every customer animation (choosing 0.5 s, success 0.5 s, fail 0.25 s, looking around 1 s, walks 1 s), a
// customer built as its template builds it (walking 0.1 units a frame at scale 1, entering at x -6 or 6,
// scale 1 at y 0 and 0.1 less per unit up, the bag point 1 unit above its feet), mannequins with their reach
// points 1.5 units left and right of them and 1 unit down, and a bag template in the game folder.
#include <memory>
#include <string>
#include <vector>

#include "boutique/shopfloor/Mannequin.h"
#include "boutique/shopfloor/NormalGuest.h"
#include "boutique/shopfloor/NormalGuestData.h"
#include "boutique/shopfloor/PackBag.h"
#include "engine/math/Random.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonTypes.h"
#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace shopfloortest {

inline const std::string BAG_PATH = "Contents/P001Main/Prefabs/PackBag.prefab";

inline const char* BAG_TEMPLATE = R"({"name": "PackBag",
  "components": [{"type": "PackBag", "fields": {"FlyDuration": 0.5, "FlyEndScale": 1}}]})";

inline std::shared_ptr<skeleton::SkeletonDataAsset> CustomerSkeleton(int customerSkins = 3) {
    auto data = std::make_shared<skeleton::SkeletonData>();
    data->name = "customer";
    data->bones.push_back(skeleton::BoneData{0, "root"});
    data->skins.push_back(std::make_shared<skeleton::Skin>("default"));
    for (int i = 1; i <= customerSkins; ++i)
        data->skins.push_back(std::make_shared<skeleton::Skin>("guest" + std::to_string(i)));
    const std::vector<std::pair<std::string, float>> animations = {
        {NormalGuest::WALK_IN, 1},  {NormalGuest::WALK_OUT_EMPTY_HANDED, 1}, {NormalGuest::WALK_OUT_WITH_BAG, 1},
        {NormalGuest::CHOOSE, 0.5f}, {NormalGuest::SUCCESS, 0.5f},          {NormalGuest::FAIL, 0.25f},
        {NormalGuest::LOOK_AROUND, 1}};
    for (const auto& [name, duration] : animations) data->animations.push_back(std::make_shared<skeleton::Animation>(name, duration));
    return std::make_shared<skeleton::SkeletonDataAsset>(data);
}

inline void RegisterBagTemplate() {
    std::string error;
    auto t = Template::Parse(BAG_TEMPLATE, "PackBag", &error);
    ASSERT_TRUE(t) << error;
    Resources::Register(GAME + "Contents/P001Main/Prefabs/PackBag", t, Template::KIND);
}

inline const std::string GUEST_PATH = "Contents/P001Main/Prefabs/NormalGuest.prefab";

// The customer template in the game folder: type 1 skinny (walks), 0 none (stays where it was made).
inline std::string GuestTemplate(int type) {
    return R"({"name": "NormalGuest",
      "components": [{"type": "NormalGuest", "fields": {
         "NormalGuestType": )" + std::to_string(type) + R"(,
         "SkeletonAnimation": {"path": "Skeleton", "component": "SkeletonAnimation"},
         "BagPoint": {"path": "BagPoint", "component": "Transform"},
         "PackBagPrefabPath": ")" + BAG_PATH + R"(",
         "WalkSpeed": 0.1, "EnterRightPosX": 6, "EnterLeftPosX": -6, "StandardScale": 1, "PerPosYScaleChange": 0.1}}],
      "children": [{"name": "Skeleton", "components": [{"type": "SkeletonAnimation", "fields": {
                      "skeletonDataAsset": {"asset": "Customer/guest", "kind": "SkeletonData"}}}]},
                   {"name": "BagPoint", "components": [{"type": "Transform", "fields": {"localPosition": [0.5, 1, 0]}}]}]})";
}

inline void RegisterGuestTemplate(int type) {
    Resources::Register("Customer/guest", CustomerSkeleton(), "SkeletonData");
    std::string error;
    auto t = Template::Parse(GuestTemplate(type), "NormalGuest", &error);
    ASSERT_TRUE(t) << error;
    // as a package's template finds the assets beside it
    t->assetLookup = [](const std::string& name, const std::string& kind) { return Resources::Load(name, kind); };
    Resources::Register(GAME + "Contents/P001Main/Prefabs/NormalGuest", t, Template::KIND);
}

class NormalGuestFixture : public ShopFloorFixture {
protected:
    NormalGuestFixture() {
        RegisterSkeletonTypes();
        MakeScene(false);
        // The model's first run lists saved mannequins of its own; the tests place theirs.
        GameDataManager::Instance()->MannequinDataList.clear();
    }

    NormalGuest* MakeGuest(NormalGuest::ENormalGuestType type = NormalGuest::ENormalGuestType::Skinny,
                           int customerSkins = 3) {
        SceneObject* o = SceneObject::Create("NormalGuest");
        o->SetActive(false);
        o->SetParent(scene->FollowScrollViewObjects->gameObject(), false);
        SceneObject* body = Child(o, "Skeleton");
        auto* skeleton = body->AddComponent<skeleton::SkeletonAnimation>();
        skeleton->skeletonDataAsset = CustomerSkeleton(customerSkins);
        auto* guest = o->AddComponent<NormalGuest>();
        guest->NormalGuestType = type;
        guest->SkeletonAnimation = skeleton;
        guest->BagPoint = Child(o, "BagPoint", Vector3(0.5f, 1, 0))->transform();
        guest->PackBagPrefabPath = BAG_PATH;
        guest->WalkSpeed = 0.1f;
        guest->EnterLeftPosX = -6;
        guest->EnterRightPosX = 6;
        guest->StandardScale = 1;
        guest->PerPosYScaleChange = 0.1f;
        o->SetActive(true);
        return guest;
    }

    // A mannequin at local x, wearing the outfit given (item keys), with suits left.
    Mannequin* MakeMannequin(float x, bool dressed, int suits = 10) {
        SceneObject* o = SceneObject::Create("Mannequin");
        o->SetActive(false);
        o->SetParent(scene->MovableDecorationPool->gameObject(), false);
        o->transform()->SetLocalPosition(Vector3(x, 0, 0));
        auto* m = o->AddComponent<Mannequin>();
        m->Indication = Child(o, "Indication", Vector3(0, -0.5f, 0))->transform();
        m->LeftGuestReachPos = Child(o, "LeftReach", Vector3(-1.5f, -1, 0))->transform();
        m->RightGuestReachPos = Child(o, "RightReach", Vector3(1.5f, -1, 0))->transform();
        auto record = std::make_shared<MannequinData>();
        record->RemainedSuitCount = suits;
        if (dressed) record->DecoConfigKeyDic.Set(GameDataManager::EItemType::Dress, "P003:Dress:001");
        m->MannequinData = record;
        o->SetActive(true);
        return m;
    }

    // Seeds the generator so that the next draws are: the side (0 left, 1 right) and, when buy is given, the
    // purchase draw saying yes (true) or no.
    static void SeedFor(int side, int buy = -1) {
        for (int seed = 1;; ++seed) {
            Random::InitState(seed);
            const int s = Random::Range(0, 2);
            const bool yes = Random::Range(0, 11) <= 6;
            if (s == side && (buy < 0 || yes == (buy == 1))) {
                Random::InitState(seed);
                return;
            }
        }
    }

    static std::string Playing(NormalGuest* guest) {
        skeleton::SkeletonAnimation* s = guest->SkeletonAnimation.Get();
        auto entry = s && s->state() ? s->state()->GetCurrent(0) : nullptr;
        return entry && entry->animation() ? entry->animation()->name() : "";
    }

    // Runs frames until the customer is gone (or the limit), noting each animation it changes to.
    std::vector<std::string> RunUntilGone(Ref<NormalGuest> guest, int limit = 2000) {
        std::vector<std::string> seen;
        for (int i = 0; i < limit && guest; ++i) {
            const std::string now = Playing(guest.Get());
            if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
            Frame();
        }
        return seen;
    }
};

} // namespace shopfloortest
