#pragma once
// The movable decoration that displays an outfit for sale. Besides what every movable decoration does in
// decorate mode it shows the outfit on eleven item layers (the dress a trimmed sprite-sheet picture), the
// remaining suits as "{0}/{1}", an empty-state hint while it wears nothing, and the coins customers paid, lying
// in its coin area until the player taps them. Through the tool's enter button it selects its record for the
// dress-up scene. It keeps its saved record in MannequinData; every base step reads that one.
//
// Outfit pictures load one item type per frame on a queue of its own while the mannequin is in view and are
// dropped again when it leaves the view, which also releases unused assets and collects the scripts' garbage.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boutique/decoration/MovableDecoration.h"
#include "boutique/model/MannequinData.h"
#include "engine/lua/OrderedMap.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "packages/dynamic/DynamicAsset.h"
#include "toolkit/touch/TouchEventTrigger.h"

class Coin;
class FrameActionScheduler;

class Mannequin : public MovableDecoration {
public:
    using EItemType = GameDataManager::EItemType;
    using Layers = std::vector<engine::Ref<engine::SpriteRenderer>>;
    using PathLists = engine::lua::OrderedMap<EItemType, std::vector<std::string>>;
    static constexpr const char* LOAD_QUEUE_PREFIX = "LoadMannequinExistedDecoSprites";
    static constexpr float COIN_COLLECT_INTERVAL = 0.05f;
    // Trim offsets are in pixels of the picture; the dress layer moves by them in units of this many pixels.
    static constexpr float TRIM_PIXELS_PER_UNIT = 100.0f;

    std::function<void()> OnEnterMannequin;
    engine::Ref<engine::SpriteRenderer> Dress, Dress_s;
    engine::Ref<DynamicAsset> Dress_DA, Dress_DA_s;
    engine::Ref<engine::SpriteRenderer> Clothes, Clothes_s, Pants, Pants_s, Coat, Coat_s;
    engine::Ref<engine::SpriteRenderer> Shoes;
    engine::Ref<engine::SpriteRenderer> Hair, Hair_s, Headwear, Headwear_s, Handwear, Handwear_s;
    engine::Ref<engine::SpriteRenderer> Necklace, Earring, Makeup;
    engine::Ref<engine::Text> RemainedSuitCountTxt;
    engine::Ref<engine::SceneObject> EmptyHint;
    engine::Ref<engine::Button> AddDecoBtn;
    engine::Ref<engine::SceneObject> AddDecoImage;
    engine::Ref<engine::Transform> LeftGuestReachPos, RightGuestReachPos;
    std::vector<engine::Vector3> DressOriginLocalPoses{engine::Vector3(), engine::Vector3()};
    engine::Ref<engine::BoxCollider2D> CoinTouchAreaCollider2D;
    engine::Ref<TouchEventTrigger> CoinTouchArea;
    PathLists ExistedDecoSpritePathDic;
    std::vector<engine::Ref<Coin>> CoinList;
    std::shared_ptr<::MannequinData> MannequinData;
    int LoadedExitedDecoCount = 0;

    // Steps of the bases this class takes over.
    void BeginAwake() override;
    // "main|key#path[#path]|...": the main picture, then per outfit item its key and one picture per layer.
    // A part whose key names no item type of the layers, or paths beyond the type's layers, are skipped with an
    // error; a type listed twice keeps the later list.
    void SetSpritePath(const std::string& path) override;
    void SetData(std::shared_ptr<Record> record) override;
    void OnToolDeleteCallback() override;
    void OnToolEnterCallback() override;
    void CreateData(int starLevel, const std::string& configKey, const std::string& mainSpritePath) override;
    void SetDecorationTouchEvents() override;
    void DynamicallySetSprite(bool load) override;

    void ManuallySelectThis();
    // Collects the coins lying here: with flights one after another (0.05 s apart), saving the record once the
    // last has arrived; or all at once without flights, saving at once.
    void CollectCoin(bool withAnime);
    void LoadExistedDecoSprites();
    // Clears every layer (the dress layers also drop their sprite sheet): the last suit was sold.
    void GuestBuyRemoveAllDecoSprites();

    std::string LoadQueueName() const;
    const Layers* LayersOf(EItemType type) const { return spriteRendererDic.Get(type); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    GameDataManager::EDecorationType DecorationType() const override { return Type; }
    std::shared_ptr<::MovableDecorationData> MovableRecord() const override { return nullptr; }
    std::shared_ptr<::MannequinData> MannequinRecord() const override { return MannequinData; }

    template <class V>
    void VisitFields(V& v) {
        MovableDecoration::VisitFields(v);
        v("Dress", Dress);
        v("Dress_s", Dress_s);
        v("Dress_DA", Dress_DA);
        v("Dress_DA_s", Dress_DA_s);
        v("Clothes", Clothes);
        v("Clothes_s", Clothes_s);
        v("Pants", Pants);
        v("Pants_s", Pants_s);
        v("Coat", Coat);
        v("Coat_s", Coat_s);
        v("Shoes", Shoes);
        v("Hair", Hair);
        v("Hair_s", Hair_s);
        v("Headwear", Headwear);
        v("Headwear_s", Headwear_s);
        v("Handwear", Handwear);
        v("Handwear_s", Handwear_s);
        v("Necklace", Necklace);
        v("Earring", Earring);
        v("Makeup", Makeup);
        v("RemainedSuitCountTxt", RemainedSuitCountTxt);
        v("EmptyHint", EmptyHint);
        v("AddDecoBtn", AddDecoBtn);
        v("AddDecoImage", AddDecoImage);
        v("LeftGuestReachPos", LeftGuestReachPos);
        v("RightGuestReachPos", RightGuestReachPos);
        v("CoinTouchAreaCollider2D", CoinTouchAreaCollider2D);
        v("CoinTouchArea", CoinTouchArea);
    }

    static void Bind(engine::lua::ClassBuilder<Mannequin>& c);

protected:
    ::MovableDecorationData* ActiveRecord() const override { return MannequinData.get(); }

private:
    void BuildLayers();
    void ClearLayers(EItemType type);
    void ClearAllLayers();
    void LoadType(EItemType type, int generation);
    void PutDressSheet(int layer, const std::shared_ptr<engine::Object>& loaded);
    void SettleOne(int generation, bool loaded);
    std::size_t PathCount() const;
    engine::Routine WaitForOutfit(int generation);
    engine::Routine SaveAfterArrivals(std::vector<engine::Ref<Coin>> flying);
    void SaveRecord();
    void OnCoinAreaClick();
    void ApplyDecorateMode();
    void ClearLoadQueue();

    engine::lua::OrderedMap<EItemType, Layers> spriteRendererDic;
    std::array<engine::Ref<DynamicAsset>, 2> dressDynamicAssets;
    std::weak_ptr<FrameActionScheduler> m_scheduler;
    // Each outfit load is one generation: answers of an earlier one (cleared or replaced) are dropped.
    int m_generation = 0;
    std::size_t m_settled = 0;
};
