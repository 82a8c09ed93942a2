#pragma once
// One day of the daily bonus panel: draws the day as claimed, claimable or not yet, answers taps (a claim on
// the claimable day, a shake on a later one) and flies the day's gift picture to the panel's gift root once
// it is claimed.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/panels/DailyBonusC.h"
#include "shell/widgets/SortLayerHelperScript.h"

namespace engine {
class Font;
}

namespace TAVRO::MODULE::DailyBonus {

class BonusItemScript : public engine::Component {
public:
    using RoutineFactory = std::function<engine::Routine()>;

    static constexpr int GIFT_DAY_ORDER = 50;
    static constexpr int FLY_PICTURE_ORDER = 5;
    static constexpr int FLY_EFFECT_ORDER = 4;
    static constexpr float PICTURE_FIT_SCALE = 0.95f;
    static constexpr float ENTRANCE_SECONDS = 0.35f;
    static constexpr float PICTURE_ENTRANCE_SECONDS = 0.25f;
    static constexpr float LIGHT_TURN_SECONDS = 2.0f;
    static constexpr float MARK_SECONDS = 0.25f;
    static constexpr float FLY_SECONDS = 0.7f;
    static inline const engine::Vector2 FLY_TO{0, 35};
    static constexpr float ROOT_LIGHT_SECONDS = 0.3f;
    static constexpr float ROOT_PULSE_SECONDS = 1.0f;
    static constexpr float ROOT_PULSE_FACTOR = 0.7f;
    static constexpr float SHAKE_SECONDS = 0.3f;
    static constexpr float SHAKE_STRENGTH = 0.3f;
    static constexpr int SHAKE_VIBRATO = 50;
    static constexpr float SHAKE_RANDOMNESS = 0.0f;

    engine::Ref<engine::Image> blockBg;
    engine::Ref<engine::Image> blockBgGlow;
    engine::Ref<engine::RawImage> item;
    engine::Ref<engine::Image> itemBg;
    engine::Ref<engine::RawImage> lightBg;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::Text> nameOfDay;
    engine::Ref<engine::Image> rightMark;
    engine::Ref<SortLayerHelperScript> giftFly;
    engine::Ref<SortLayerHelperScript> giftDay;
    std::shared_ptr<engine::Sprite> blockBgSprite;
    std::shared_ptr<engine::Sprite> itemBgSprite;
    std::shared_ptr<engine::Sprite> hBlockBgSprite;
    std::shared_ptr<engine::Sprite> hItemBgSpriteSprite;
    std::string layerName;
    std::function<void()> mOnClickRightGift;
    RoutineFactory mOnGiftFinishMove;
    ItemState mState = ItemState::Normal;
    engine::Ref<engine::RectTransform> mTargetRoot;

    // The day's entrance; a claimed day ends with its check mark, then finish is called.
    engine::Routine Show(std::string sortingLayerName, std::shared_ptr<engine::Font> font, std::string dayName,
                         std::shared_ptr<engine::Texture> picture, ItemState state,
                         std::shared_ptr<engine::Sprite> highlightBlock, std::shared_ptr<engine::Sprite> highlightItem,
                         engine::Color nameColor, engine::RectTransform* giftRoot, std::function<void()> onClaim,
                         RoutineFactory onGiftArrived, std::function<void()> finish);
    // Throws std::out_of_range naming "state" for a value outside the three.
    void SetState(ItemState state);
    engine::Routine DoGotEffect();
    engine::Routine SetGotState();
    void OnClick();

    void Awake() override;

    template <class V>
    void VisitFields(V& v) {
        v("blockBg", blockBg);
        v("blockBgGlow", blockBgGlow);
        v("item", item);
        v("itemBg", itemBg);
        v("lightBg", lightBg);
        v("mask", mask);
        v("nameOfDay", nameOfDay);
        v("rightMark", rightMark);
        v("giftFly", giftFly);
        v("giftDay", giftDay);
    }

    static void RegisterType();

private:
    void UseSprites(bool highlight);
    void ShowGiftDay();
    static void SetShown(engine::Component* part, bool shown);

    bool m_shaking = false;
};

} // namespace TAVRO::MODULE::DailyBonus
