#pragma once
// The shop floor's story guest: it slides in wearing an outfit the scripts choose, opens a dialog bubble
// asking for help, waits, and slides out again when nobody answers; after the player has dressed it in the
// dress-up scene and come back it shows the packing bag. A status machine drives it; the scripts take part
// through four callbacks, the two path setters and the status.
//
//   None -> Delay (scripts) -> WaitSet (DelayTime; CallLuaSetStoryGuest) -> Setted (outfit loaded) -> SlideIn
//   -> WaitOperate (1 s; the dialog fades in) -> SlideOut (WaitOperateTime, the no button or the scripts)
//   -> WaitSlide (1 s) -> WaitSet (SlideInterval; CallLuaSetStoryGuest) ...
//   Back from the dress-up scene: Setted -> Operated (dressed: the bag after 1 s) or WaitOperate (the dialog).
//
// Its delayed calls and sequences are tweens targeted at its object and end with it; its outfit loads one
// item type per frame on the scheduler queue LOAD_QUEUE, emptied when it goes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boutique/dress/OutfitLayers.h"
#include "boutique/model/GameDataManager.h"
#include "boutique/story/OutfitText.h"
#include "engine/lua/BindFwd.h"
#include "engine/lua/OrderedMap.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "packages/dynamic/DynamicAsset.h"
#include "toolkit/screen/SwitchObjectByLanguage.h"

namespace engine {
class EventSystem;
class Sequence;
} // namespace engine
class DynamicAssetData;
class TouchEventTrigger;

class StoryGuest : public engine::Component {
public:
    enum class EStoryGuestStatus : std::int32_t {
        None = 0,
        Delay = 1,
        WaitSlide = 2,
        WaitSet = 3,
        Setted = 4,
        SlideIn = 5,
        WaitOperate = 6,
        Operated = 7,
        SlideOut = 8,
    };
    // Index of the pose arrays.
    enum class EScreenSize : std::int32_t { Wide = 0, Narrow = 1 };

    static constexpr const char* LOAD_QUEUE = "LoadStoryGuestDecoSprite";
    static constexpr const char* PACK_BAG_ANIMATION = "ani_clothingPackaging";
    static constexpr const char* POPUP_SOUND = "Common:popup";
    static constexpr const char* CLOSE_SOUND = "Common:close";
    static constexpr const char* BUBBLE_TEXT = "BubbleTxt";
    // Screens at most this high for their width are wide.
    static constexpr float WIDE_MAX_ASPECT = 683.0f / 512.0f;
    static constexpr float WIDE_SCALE = 0.8f;
    static constexpr float SLIDE_SECONDS = 1.0f;
    static constexpr float SLIDE_IN_OVERSHOOT = 1.2f;
    static constexpr float DIALOG_FADE_SECONDS = 0.5f;
    static constexpr float RETURN_WAIT_SECONDS = 1.0f;

    using Callback = std::function<void()>;
    using Status = EStoryGuestStatus;

    Callback CallLuaSetStoryGuest;
    Callback OnPackBagEnd;
    Callback OnDialogShowed;
    Callback OnClickStoryGuest;
    engine::Ref<engine::SpriteRenderer> Model;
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
    engine::Ref<engine::skeleton::SkeletonAnimation> PackBagSkeletonAnimation;
    float DelayTime = 0;
    float WaitOperateTime = 0;
    float SlideInterval = 0;
    std::vector<engine::Vector3> SlideStartLocalPoses = std::vector<engine::Vector3>(2);
    std::vector<engine::Vector3> SlideEndLocalPoses = std::vector<engine::Vector3>(2);
    engine::Ref<engine::CanvasGroup> DialogCanvasGroup;
    engine::Ref<SwitchObjectByLanguage> DialogTxt;
    engine::Ref<engine::Button> DialogFrameBtn;
    engine::Ref<engine::Button> DialogYesBtn;
    engine::Ref<engine::Button> DialogNoBtn;
    Status StoryGuestStatusValue = Status::None;
    std::vector<engine::Vector3> DressOriginLocalPoses = std::vector<engine::Vector3>(2);
    float CurTime = 0;

    Status StoryGuestStatus() const { return StoryGuestStatusValue; }
    // Stores a different status, then runs the transition hook; the same status again does nothing.
    void SetStoryGuestStatus(Status value);
    void StoryGuestStatusChanged(Status previous);

    void SetSkinPath(const std::string& path);
    void SetSpritesPath(const std::string& outfit);
    void SlideIn();
    void SlideOut();
    void PlayPackBagAnimation();

    // The wake-up set-up, also run by scripts.
    void SetUp();
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    TouchEventTrigger* TouchTrigger() const;
    EScreenSize ScreenSize() const { return screenSize; }
    const outfit::LayerMap& SpriteRendererDic() const { return spriteRendererDic; }
    const OutfitText::Paths& DecoSpritePaths() const { return DecoSpritePathDic; }

    template <class V>
    void VisitFields(V& v) {
        v("Model", Model);
        outfit::VisitLayers(v, *this);
        v("PackBagSkeletonAnimation", PackBagSkeletonAnimation);
        v("DelayTime", DelayTime);
        v("WaitOperateTime", WaitOperateTime);
        v("SlideInterval", SlideInterval);
        v("SlideStartLocalPoses", SlideStartLocalPoses);
        v("SlideEndLocalPoses", SlideEndLocalPoses);
        v("DialogCanvasGroup", DialogCanvasGroup);
        v("DialogTxt", DialogTxt);
        v("DialogFrameBtn", DialogFrameBtn);
        v("DialogYesBtn", DialogYesBtn);
        v("DialogNoBtn", DialogNoBtn);
    }

    static void Bind(engine::lua::ClassBuilder<StoryGuest>& c);

private:
    void PlaceAt(const std::vector<engine::Vector3>& poses);
    void SetTouchable(bool on);
    void PlaySound(const char* key) const;
    void EmptyBubbleText();
    void HideAnswerButtons(bool clearGraphics);
    void CloseDialog();
    // A sequence of this guest's, ending with its object.
    std::shared_ptr<engine::Sequence> NewSequence();
    // A slide replaces the one running.
    void StartSlide(std::shared_ptr<engine::Sequence> slide);
    void ShowDialogAfterReturn();
    // The dialog's fade to full over DIALOG_FADE_SECONDS, then OnDialogShowed.
    void AppendDialogFadeIn(engine::Sequence& sequence);
    void SwitchEventSystem(bool on);
    void LoadType(GameDataManager::EItemType type, std::uint64_t generation);
    void LoadDress(const std::string& path, std::size_t j, std::uint64_t generation);
    void LoadSprite(const engine::Ref<engine::SpriteRenderer>& layer, const std::string& path,
                    std::uint64_t generation);
    void CountLoaded(std::uint64_t generation);
    void CompleteOutfit();

    engine::Ref<TouchEventTrigger> touchEventTrigger;
    OutfitText::Paths DecoSpritePathDic;
    outfit::LayerMap spriteRendererDic;
    outfit::Holders dressDynamicAssets = outfit::Holders(2);
    EScreenSize screenSize = EScreenSize::Narrow;

    // Loads of an earlier outfit that arrive late are dropped.
    std::uint64_t m_outfitGeneration = 0;
    int m_needed = 0;
    int m_loaded = 0;
    bool m_queued = false;
    std::weak_ptr<engine::Sequence> m_slide;
    engine::Ref<engine::EventSystem> m_switchedOffEventSystem;
};
