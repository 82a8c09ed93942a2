#pragma once
// The daily bonus panel, the root component of the templates "DailyBonusPanel" and "DailyBonusPanel_Portrait".
// On its first frame it greets the player and opens the day phase (five days, one claimable) or, past day 5,
// the box phase (one gift box to open). After a claim it offers one more through a reward video, and it
// closes with a short celebration, handing the last gift picture to the caller. It is a canvas of its own,
// drawn by the caller's camera in the caller's sorting layer. The caller grants the rewards from the claim
// notifications (OnSaveGiftClaimed: index and ClaimFrom).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/panels/BonusItemScript.h"
#include "shell/panels/FingerHintScript.h"
#include "shell/widgets/SortLayerHelperScript.h"

namespace TAVRO::MODULE::DailyBonus {

class DailyBonusMainScript : public engine::Component {
public:
    static constexpr const char* mDayGetFreeKey = "DayGetGift";
    static constexpr const char* mBoxGetFreeKey = "BoxGetGift";
    static constexpr const char* SOUNDS_FOLDER = "Sounds/";
    static constexpr const char* BOX_IDLE = "aniIdle";
    static constexpr const char* BOX_OPEN = "aniOpen";
    static constexpr int BOX_TRACK = 1;
    static constexpr int PARTICLE_ORDER = 200;
    // Video kinds of OnVideoPlayedCallback.
    static constexpr int VIDEO_OF_DAY = 1;
    static constexpr int VIDEO_OF_OTHER = 3;
    static inline const engine::Vector3 DAY_FINGER_OFFSET{0.3f, -0.4f, 0};
    static inline const engine::Vector3 VIDEO_FINGER_OFFSET_LANDSCAPE{2.4f, -0.2f, 0};
    static inline const engine::Vector3 VIDEO_FINGER_OFFSET_PORTRAIT{1.0f, -0.2f, 0};
    static constexpr float EXTRA_BOX_IDLE_SECONDS = 0.6f;
    static constexpr float NEXT_BOX_IDLE_SECONDS = 1.3f;

    std::shared_ptr<engine::Sprite> blockBg;
    std::shared_ptr<engine::Sprite> itemBg;
    engine::Ref<engine::skeleton::SkeletonGraphic> boxAnim;
    engine::Ref<engine::Graphic> boxCloseBtn;
    engine::Ref<SortLayerHelperScript> successParticle;
    engine::Ref<engine::Image> boxGetMoreBtn;
    engine::Ref<engine::RawImage> boxVideoIcon;
    engine::Ref<engine::Text> boxBtnText;
    engine::Ref<engine::Text> boxBtnText1;
    engine::Ref<engine::Text> boxBtnText2;
    engine::Ref<engine::RectTransform> boxGiftRoot;
    engine::Ref<engine::SceneObject> boxPanel;
    engine::Ref<engine::Text> boxPanelTitle;
    engine::Ref<engine::Text> boxThanksBtn;
    engine::Ref<engine::Text> boxCoinText;
    engine::Ref<engine::RectTransform> charRoot;
    engine::Ref<engine::Graphic> closeBtn;
    engine::Ref<engine::CanvasGroup> dayPanel;
    std::vector<engine::Ref<BonusItemScript>> days;
    engine::Event<engine::Graphic*> DoGiftToLoot;
    engine::Ref<FingerHintScript> fingerHint;
    engine::Ref<engine::Image> getMoreBtn;
    engine::Ref<engine::RawImage> videoIcon;
    engine::Ref<engine::Text> btnText;
    engine::Ref<engine::Text> btnText1;
    engine::Ref<engine::Text> btnText2;
    engine::Ref<engine::RawImage> giftItem;
    engine::Ref<engine::SceneObject> giftPanel;
    engine::Ref<engine::RectTransform> giftRoot;
    std::vector<std::shared_ptr<engine::Texture>> itemIcons;
    std::vector<std::shared_ptr<engine::Texture>> boxGiftIcons;
    std::vector<int> coinNums;
    engine::Ref<engine::RectTransform> panelMask;
    engine::Ref<engine::Text> panelTitle;
    engine::Ref<engine::Text> thanksBtn;
    engine::Event<> OnHideCharacter;
    engine::Event<> OnPanelOpen;
    engine::Event<> OnDailyPanelClose;
    engine::Event<int> OnStartPlayGetFreeRewardVideo;
    engine::Event<int, int> OnSaveGiftClaimed;
    engine::Event<int, int, bool> OnVideoPlayedCallback;
    engine::TweenPtr getBtnAnim;
    engine::TweenPtr boxGetBtnAnim;
    engine::Ref<BonusItemScript> theDay;
    engine::Ref<engine::Graphic> mTheGift;
    int mToOpenIndex = 0;
    bool isLandscape = true;

    const std::string& LayerName() const { return m_layerName; }
    // Every active canvas in the panel takes the sorting layer.
    void SetLayerName(const std::string& value);
    // Makes it the camera of the panel's root canvas.
    void SetCamera(engine::Camera* camera);
    // "Sounds/" + name, once, on the panel's audio source while it is idle; nothing for a missing clip.
    void PlaySound(const std::string& clipName);
    // Wires one phase's close, thanks and video buttons; the first two run hide after their shake.
    void SetPanelBtnActions(engine::Graphic* close, engine::Graphic* thanks, engine::Graphic* video,
                            std::function<void()> hide);
    // The picture of box n of this panel: n modulo the number of box pictures, 0 without any.
    int BoxOpenIndex() const;
    // A reward video closed (any key).
    void OnRewardVideoClosed(const std::string& key);
    // The gift box's tap: the first one of the panel opens it.
    void OnBoxClicked();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("blockBg", blockBg);
        v("itemBg", itemBg);
        v("boxAnim", boxAnim);
        v("boxCloseBtn", boxCloseBtn);
        v("successParticle", successParticle);
        v("boxGetMoreBtn", boxGetMoreBtn);
        v("boxVideoIcon", boxVideoIcon);
        v("boxBtnText", boxBtnText);
        v("boxBtnText1", boxBtnText1);
        v("boxBtnText2", boxBtnText2);
        v("boxGiftRoot", boxGiftRoot);
        v("boxPanel", boxPanel);
        v("boxPanelTitle", boxPanelTitle);
        v("boxThanksBtn", boxThanksBtn);
        v("boxCoinText", boxCoinText);
        v("charRoot", charRoot);
        v("closeBtn", closeBtn);
        v("dayPanel", dayPanel);
        v("days", days);
        v("fingerHint", fingerHint);
        v("getMoreBtn", getMoreBtn);
        v("videoIcon", videoIcon);
        v("btnText", btnText);
        v("btnText1", btnText1);
        v("btnText2", btnText2);
        v("giftItem", giftItem);
        v("giftPanel", giftPanel);
        v("giftRoot", giftRoot);
        v("panelMask", panelMask);
        v("panelTitle", panelTitle);
        v("thanksBtn", thanksBtn);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<DailyBonusMainScript>& c);

private:
    enum class Phase { None, Day, Box };

    engine::Routine Opening();
    engine::Routine DayPhaseOpening();
    void OnDayClaimed();
    engine::Routine GiftArrived();
    engine::Routine ExtraDay();
    engine::Routine BoxPhaseOpening();
    engine::Routine BoxOpening(float idleSeconds);
    void HidePhase(Phase phase);
    engine::Routine Closing();
    void RefreshVideoButtons(bool force);
    void SetMask(bool shown);
    void PointFingerAtVideoButton(engine::Graphic* button);
    void MakePulse(engine::Image* button, engine::TweenPtr& pulse);
    void SetTitleText(engine::Text* label, const std::string& text);
    void GiveDaysTheirStates();

    std::string m_layerName;
    Phase m_phase = Phase::None;
    int m_videoCloseHandler = 0;
    bool m_boxTapped = false;
    bool m_closing = false;
};

} // namespace TAVRO::MODULE::DailyBonus
