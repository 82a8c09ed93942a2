#pragma once
// A story guest on the shop floor, built as the scene holds it: the body and the 18 outfit layers (the two
// dress layers with their picture holders, at local (0, 1, -/+0.1)), a 2 x 4 touch box, the packing bag (a
// skeleton whose "ani_clothingPackaging" lasts 1.5 s), the dialog (a canvas group with "BubbleTxt@cn" and
// "BubbleTxt@en" and the frame, yes and no buttons); slides from x -12 to x -5. Pictures in the game folder:
// "Outfit/<name>" sprites named after themselves, and dress descriptions "Outfit/dress_<x>_<y>" (trim centre
// offset x, y pixels) over a 16 x 16 picture.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boutique/story/StoryGuest.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/ImageCodec.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/ui/Text.h"
#include "packages/dynamic/DynamicAsset.h"
#include "packages/dynamic/DynamicAssetData.h"
#include "tests/boutique/decoration/ShopFloorFixture.h"
#include "toolkit/screen/SwitchObjectByLanguage.h"
#include "toolkit/touch/TouchEventTrigger.h"

namespace storytest {

using namespace shopfloortest;
using Status = StoryGuest::EStoryGuestStatus;
using ItemType = GameDataManager::EItemType;

inline const Vector3 START(-12, 0, 0);
inline const Vector3 END(-5, 0, 0);
inline constexpr float BAG_SECONDS = 1.5f;

inline const std::vector<std::string> LAYERS = {"Dress",    "Dress_s",    "Clothes",  "Clothes_s", "Pants",
                                                "Pants_s",  "Coat",       "Coat_s",   "Shoes",     "Hair",
                                                "Hair_s",   "Headwear",   "Headwear_s", "Handwear", "Handwear_s",
                                                "Necklace", "Earring",    "Makeup"};

class StoryGuestFixture : public ShopFloorFixture {
protected:
    StoryGuestFixture() {
        for (const char* name : {"hair1", "hair2", "shoes1", "shoes2", "coat1", "makeup1", "skin"})
            RegisterNamed(std::string("Outfit/") + name, Color32{200, 100, 50, 255}, 8, 8);
    }
    ~StoryGuestFixture() override {
        GameDataManager::Instance()->SetIsEnterDressScene(false);
        GameDataManager::Instance()->SetIsOperatedStoryGuest(false);
    }

    // A w x h pixel sprite of one colour (8 pixels per unit, pivot at the centre), named after its path.
    static std::shared_ptr<Sprite> RegisterNamed(const std::string& relative, Color32 colour, int w, int h) {
        auto texture = std::make_shared<Texture2D>(w, h);
        texture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w * h), colour));
        texture->filterMode = FilterMode::Point;
        texture->Apply();
        auto sprite = Sprite::Create(texture, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                                     Vector2(0.5f, 0.5f), 8);
        sprite->name = relative;
        Resources::Register(GAME + relative, sprite, "Sprite");
        return sprite;
    }
    // A dress description under "Outfit/<name>": one sprite "dress" over the whole w x h picture of one colour,
    // trimmed out of a canvas so that its centre lies (offsetX, offsetY) pixels from the canvas centre.
    static void RegisterDress(const std::string& name, float offsetX, float offsetY, Color32 colour = {0, 0, 255, 255},
                              int w = 16, int h = 16) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
        const std::string picture = "Outfit/" + name + "_pic";
        Resources::Register(GAME + picture,
                            std::make_shared<TextAsset>(name, ImageCodec::EncodePng(rgba.data(), w, h).value_or("")));
        auto data = std::make_shared<DynamicAssetData>();
        data->name = name;
        data->path = GAME + picture + ".png";
        data->trimInfo = std::make_shared<TrimInfo>();
        data->trimInfo->originWidth = 200;
        data->trimInfo->originHeight = 200;
        data->trimInfo->trimRect = Rect(100 + offsetX - w * 0.5f, 100 + offsetY - h * 0.5f, static_cast<float>(w),
                                        static_cast<float>(h));
        data->Add("dress", Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), "guid");
        data->sprites.front()->pivot = Vector2(0.5f, 0.5f);
        Resources::Register(GAME + "Outfit/" + name, data, DynamicAssetData::KIND);
    }

    static std::shared_ptr<skeleton::SkeletonDataAsset> BagData() {
        auto data = std::make_shared<skeleton::SkeletonData>();
        data->name = "bag";
        data->bones.push_back({0, "root", -1, 0, 0, 0, 0, 1, 1});
        data->animations = {std::make_shared<skeleton::Animation>(StoryGuest::PACK_BAG_ANIMATION, BAG_SECONDS)};
        return std::make_shared<skeleton::SkeletonDataAsset>(data);
    }

    // The guest, inactive until woken by Wake (so that a test may change the screen first).
    StoryGuest* BuildGuest() {
        SceneObject* o = SceneObject::Create("StoryGuest");
        o->SetActive(false);
        o->AddComponent<BoxCollider2D>()->size = Vector2(2, 4);
        guest = o->AddComponent<StoryGuest>();
        guest->Model = Child(o, "Model")->AddComponent<SpriteRenderer>();
        for (const std::string& name : LAYERS) {
            Vector3 at;
            if (name == "Dress") at = Vector3(0, 1, -0.1f);
            if (name == "Dress_s") at = Vector3(0, 1, 0.1f);
            SceneObject* layer = Child(o, name, at);
            layers[name] = layer->AddComponent<SpriteRenderer>();
            layers[name]->sortingOrder = name.rfind("_s") == name.size() - 2 ? 1 : 2;
        }
        guest->Dress = layers["Dress"];
        guest->Dress_s = layers["Dress_s"];
        guest->Dress_DA = layers["Dress"]->gameObject()->AddComponent<DynamicAsset>();
        guest->Dress_DA_s = layers["Dress_s"]->gameObject()->AddComponent<DynamicAsset>();
        guest->Clothes = layers["Clothes"];
        guest->Clothes_s = layers["Clothes_s"];
        guest->Pants = layers["Pants"];
        guest->Pants_s = layers["Pants_s"];
        guest->Coat = layers["Coat"];
        guest->Coat_s = layers["Coat_s"];
        guest->Shoes = layers["Shoes"];
        guest->Hair = layers["Hair"];
        guest->Hair_s = layers["Hair_s"];
        guest->Headwear = layers["Headwear"];
        guest->Headwear_s = layers["Headwear_s"];
        guest->Handwear = layers["Handwear"];
        guest->Handwear_s = layers["Handwear_s"];
        guest->Necklace = layers["Necklace"];
        guest->Earring = layers["Earring"];
        guest->Makeup = layers["Makeup"];

        SceneObject* bag = Child(o, "Bag");
        auto* bagAnimation = bag->AddComponent<skeleton::SkeletonAnimation>();
        bagAnimation->skeletonDataAsset = BagData();
        bagAnimation->Initialize(true);
        guest->PackBagSkeletonAnimation = bagAnimation;

        guest->DelayTime = 0.5f;
        guest->WaitOperateTime = 2;
        guest->SlideInterval = 1;
        guest->SlideStartLocalPoses = {START, START};
        guest->SlideEndLocalPoses = {END, END};

        Canvas* canvas = MakeCanvas("Dialog", 5);
        guest->DialogCanvasGroup = canvas->gameObject()->AddComponent<CanvasGroup>();
        bubble = MakeImage("Bubble", canvas, Vector2(0, 0), Vector2(400, 200));
        bubble->SetColor(Color(1, 1, 1, 1));
        SceneObject* texts = Child(canvas->gameObject(), "DialogTxt");
        texts->AddComponent<RectTransform>();
        for (const char* name : {"BubbleTxt@cn", "BubbleTxt@en"}) {
            SceneObject* t = Child(texts, name);
            t->AddComponent<RectTransform>();
            t->AddComponent<Text>()->SetText("Help me!");
        }
        guest->DialogTxt = texts->AddComponent<SwitchObjectByLanguage>();
        guest->DialogFrameBtn = Button(canvas, "Frame");
        guest->DialogYesBtn = Button(canvas, "Yes");
        guest->DialogNoBtn = Button(canvas, "No");
        return guest;
    }
    engine::Button* Button(Canvas* canvas, const std::string& name) {
        Image* image = MakeImage(name, canvas, Vector2(0, -150), Vector2(80, 40));
        auto* button = image->gameObject()->AddComponent<engine::Button>();
        button->targetGraphic = image;
        return button;
    }
    // The floor, the guest, and the guest woken.
    StoryGuest* MakeGuest() {
        MakeScene();
        BuildGuest();
        guest->gameObject()->SetActive(true);
        scene->StoryGuest = guest;
        return guest;
    }

    Text* Bubble() const {
        SceneObject* o = guest->DialogTxt->GetTargetLanguageObject(StoryGuest::BUBBLE_TEXT);
        return o ? o->GetComponent<Text>() : nullptr;
    }
    std::string SpriteOn(const std::string& layer) {
        const auto& s = layers[layer]->sprite;
        return s ? s->name : std::string();
    }
    void Seconds(float s) { Frame(static_cast<int>(s * 60.0f + 0.5f)); }
    float DialogAlpha() const { return guest->DialogCanvasGroup->alpha(); }
    bool Touchable() const { return guest->TouchTrigger() && guest->TouchTrigger()->enabled(); }

    StoryGuest* guest = nullptr;
    Image* bubble = nullptr;
    std::map<std::string, SpriteRenderer*> layers;
};

} // namespace storytest
