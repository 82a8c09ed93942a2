/*
 * Drives one day cell whose look and answer to taps follow mState. Awake sets the hidden starting
 * look, Show fills the parts, stores the callbacks and plays the entrance, and SetState changes
 * the day later. A tap on a PreGot day calls the claim callback and starts DoGotEffect, which
 * moves the picture under mTargetRoot; the tap itself leaves mState alone. Show has to come first,
 * since it sets the sprites, layer name and target that the other methods use.
 */
#include "shell/panels/BonusItemScript.h"

#include <stdexcept>

#include "core/services/EventTriggerListener.h"
#include "core/services/Extensions.h"
#include "engine/assets/Font.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "shell/panels/DailyBonusMotion.h"

namespace TAVRO::MODULE::DailyBonus {

using engine::Tweens;
using engine::Vector3;

// Accepts null, so callers can pass an unset part without a check.
void BonusItemScript::SetShown(engine::Component* part, bool shown) {
    if (part && part->gameObject()) part->gameObject()->SetActive(shown);
}

void BonusItemScript::Awake() {
    transform()->SetLocalScale(Vector3(0, 0, 0));
    // Scale zero is the mark's hidden form: SetGotState bounces it up to 1, and SetState puts it
    // back to zero for PreGot.
    if (rightMark) rightMark->transform()->SetLocalScale(Vector3(0, 0, 0));
    SetShown(lightBg.Get(), false);
    SetShown(mask.Get(), false);
    SetShown(blockBgGlow.Get(), false);
    if (item) {
        SetShown(item.Get(), true);
        item->transform()->SetLocalScale(Vector3(0, 0, 0));
    }
}

// The arguments are taken by value because the routine outlives the call: finish, for one, is used
// after the waits.
engine::Routine BonusItemScript::Show(std::string sortingLayerName, std::shared_ptr<engine::Font> font,
                                      std::string dayName, std::shared_ptr<engine::Texture> picture, ItemState state,
                                      std::shared_ptr<engine::Sprite> highlightBlock,
                                      std::shared_ptr<engine::Sprite> highlightItem, engine::Color nameColor,
                                      engine::RectTransform* giftRoot, std::function<void()> onClaim,
                                      RoutineFactory onGiftArrived, std::function<void()> finish) {
    layerName = std::move(sortingLayerName);
    if (engine::Text* name = nameOfDay.Get()) {
        if (font) name->SetFont(std::move(font));
        name->SetText(dayName);
        name->SetColor(nameColor);
    }
    if (engine::RawImage* picturePart = item.Get()) {
        // A day the caller gave no picture shows none (an empty raw image would draw a white block).
        SetShown(picturePart, picture != nullptr);
        picturePart->SetTexture(std::move(picture));
        // Sized only when there is both a picture and a background to measure, and after the
        // texture is in place. The bound is the background's current rect, passed with the factor
        // 0.95.
        if (picturePart->texture() && itemBg) {
            const engine::Rect box = itemBg->rectTransform()->rect();
            picturePart->rectTransform()->SetSizeDelta(DailyBonusMotion::FittedSize(
                picturePart, engine::Vector2(box.width, box.height), PICTURE_FIT_SCALE));
        }
    }
    // Kept as a Ref because DoGotEffect reads it much later, on a claim, and gives up if it is
    // null.
    mTargetRoot = engine::Ref<engine::RectTransform>(giftRoot);
    mState = state;
    mOnClickRightGift = std::move(onClaim);
    mOnGiftFinishMove = std::move(onGiftArrived);

    auto* listener = EventTriggerListener::Get(gameObject());
    // Show may run again on the same cell; clearing keeps one tap from calling OnClick twice.
    listener->OnUiClick.Clear();
    engine::Ref<BonusItemScript> self(this);
    listener->OnUiClick.Add([self] {
        if (BonusItemScript* day = self.Get()) day->OnClick();
    });

    // The plain sprites are read off the images, so this must come before UseSprites(true) below;
    // afterwards the highlight pair would be saved as the plain one.
    blockBgSprite = blockBg ? blockBg->sprite() : nullptr;
    itemBgSprite = itemBg ? itemBg->sprite() : nullptr;
    hBlockBgSprite = std::move(highlightBlock);
    hItemBgSpriteSprite = std::move(highlightItem);

    if (mState == ItemState::PreGot) {
        SetShown(blockBgGlow.Get(), true);
        UseSprites(true);
        ShowGiftDay();
    }

    // The cell's 0.35 s growth is not waited for, the picture's 0.25 s is. So the light or the
    // check mark starts about 0.1 s before the cell is full size, and a claimed day calls finish
    // after about 0.25 + 0.25 = 0.5 s. Without a picture part there is no first wait.
    Tweens::DoScale(transform(), 1.0f, ENTRANCE_SECONDS)->SetEase(engine::Ease::OutBack);
    if (item) {
        auto grow = Tweens::DoScale(item->transform(), 1.0f, PICTURE_ENTRANCE_SECONDS)->SetEase(engine::Ease::OutCubic);
        co_await grow->WaitForCompletion();
        DailyBonusMotion::Breathe(item->transform());
    }

    // mState is read again after the wait, so a SetState made during the entrance decides which
    // ending runs.
    if (mState == ItemState::PreGot && lightBg) {
        SetShown(lightBg.Get(), true);
        // A full turn ends at the angle it began with, so FastBeyond360 is needed for it to turn
        // at all, and Linear with Restart joins the 2 s turns without a jump.
        Tweens::DoLocalRotate(lightBg->transform(), Vector3(0, 0, 360), LIGHT_TURN_SECONDS,
                              engine::RotateMode::FastBeyond360)
            ->SetEase(engine::Ease::Linear)
            ->SetLoops(-1, engine::LoopType::Restart);
    } else if (mState == ItemState::Got) {
        co_await SetGotState();
    }
    if (finish) finish();
}

void BonusItemScript::SetState(ItemState state) {
    switch (state) {
    case ItemState::Got:
        mState = state;
        SetShown(giftDay.Get(), false);
        // Started, not waited for: SetState returns while the mark is still bouncing.
        StartRoutine(SetGotState());
        return;
    case ItemState::PreGot:
        mState = state;
        UseSprites(true);
        SetShown(mask.Get(), false);
        if (rightMark) rightMark->transform()->SetLocalScale(Vector3(0, 0, 0));
        ShowGiftDay();
        return;
    case ItemState::Normal:
        // Only the stored state changes, which is what OnClick goes by; sprites, mask and mark
        // keep their present look.
        mState = state;
        return;
    }
    // A bad value gets here with nothing changed, since each case assigns mState itself.
    throw std::out_of_range("state: " + std::to_string(static_cast<int>(state)) + " is no day state");
}

// Show waits for this routine before calling finish, while SetState lets it run by itself. Without
// a mark it ends at once.
engine::Routine BonusItemScript::SetGotState() {
    UseSprites(false);
    SetShown(mask.Get(), true);
    if (rightMark) {
        auto bounce = Tweens::DoScale(rightMark->transform(), 1.0f, MARK_SECONDS)->SetEase(engine::Ease::OutBounce);
        co_await bounce->WaitForCompletion();
    }
}

void BonusItemScript::OnClick() {
    // Checked before the state, so a day that turns PreGot during the 0.3 s shake also ignores
    // taps until the shake is over.
    if (m_shaking) return;
    switch (mState) {
    case ItemState::Normal: {
        if (!item) return;
        engine::Graphic* own = gameObject()->GetComponent<engine::Graphic>();
        if (own) own->SetRaycastTarget(false);
        m_shaking = true;
        engine::Ref<BonusItemScript> self(this);
        engine::Ref<engine::Graphic> ownRef(own);
        Tweens::DoShakeScale(item->transform(), SHAKE_SECONDS, SHAKE_STRENGTH, SHAKE_VIBRATO, SHAKE_RANDOMNESS, true)
            ->SetEase(engine::Ease::InOutBack)
            ->OnComplete([self, ownRef] {
                // The cell may be destroyed during the shake, hence the two Refs instead of plain
                // pointers.
                if (engine::Graphic* g = ownRef.Get()) g->SetRaycastTarget(true);
                if (BonusItemScript* day = self.Get()) day->m_shaking = false;
            });
        return;
    }
    case ItemState::PreGot:
        if (mOnClickRightGift) mOnClickRightGift();
        if (lightBg) {
            // The light turns in an endless loop, so hiding it would not end the tween.
            Tweens::Kill(lightBg->transform());
            SetShown(lightBg.Get(), false);
        }
        StartRoutine(DoGotEffect());
        SetShown(giftDay.Get(), false);
        return;
    case ItemState::Got:
        SetShown(giftDay.Get(), false);
        return;
    }
}

engine::Routine BonusItemScript::DoGotEffect() {
    engine::RawImage* picture = item.Get();
    engine::RectTransform* root = mTargetRoot.Get();
    // Leaving here changes nothing and does not call mOnGiftFinishMove.
    if (!picture || !root) co_return;
    engine::Ref<engine::Graphic> rootGraphic(root->gameObject()->GetComponent<engine::Graphic>());
    DailyBonusMotion::SetAlpha(rootGraphic.Get(), 0);
    // Must precede the flight: FLY_TO (0, 35) is an anchored position, measured within the gift
    // root.
    picture->transform()->SetParent(root, true);

    auto* ownCanvas = Extensions::GetOrAddComponent<engine::Canvas>(picture);
    // With its own sorting the picture leaves the order of its parent canvas: picture at 5, effect
    // at 4, both in layerName, so the picture is drawn over the effect.
    ownCanvas->overrideSorting = true;
    ownCanvas->SetSortingLayerName(layerName);
    ownCanvas->SetSortingOrder(FLY_PICTURE_ORDER);
    if (SortLayerHelperScript* fly = giftFly.Get()) {
        SetShown(fly, true);
        fly->SetLayerName(layerName);
        fly->SetLayerValue(FLY_EFFECT_ORDER);
    }

    // The entrance's breathing stops; the picture breathes again once it has landed.
    Tweens::Kill(picture->transform());
    engine::RectTransform* rect = picture->rectTransform();
    // Resizing and flying both take 0.7 s, so waiting for the flight is enough.
    Tweens::DoSizeDelta(rect, DailyBonusMotion::FittedSize(picture, C::ITEM_BOUND, 1.0f), FLY_SECONDS)
        ->SetEase(engine::Ease::Linear);
    auto fly = Tweens::DoAnchorPos(rect, FLY_TO, FLY_SECONDS)->SetEase(engine::Ease::OutExpo);
    co_await fly->WaitForCompletion();

    // Read from the Ref again, as the picture may have gone during the flight. The breathing was
    // stopped at some scale in between, so it restarts from 1.
    if (item) {
        item->transform()->SetLocalScale(Vector3(1, 1, 1));
        DailyBonusMotion::Breathe(item->transform());
    }
    SetShown(giftFly.Get(), false);
    if (engine::Graphic* g = rootGraphic.Get()) {
        auto light = Tweens::DoColor(g, engine::Color(1, 1, 1, 1), ROOT_LIGHT_SECONDS);
        co_await light->WaitForCompletion();
    }
    // Begins after the lighting up has ended, or two tweens would drive one colour. It swings
    // between white and 0.7 of it, 1 s each way, without end.
    if (engine::Graphic* g = rootGraphic.Get()) {
        Tweens::DoColor(g, engine::Color(1, 1, 1, 1) * ROOT_PULSE_FACTOR, ROOT_PULSE_SECONDS)
            ->SetEase(engine::Ease::InOutSine)
            ->SetLoops(-1, engine::LoopType::Yoyo);
    }
    // Waited for, so this routine lasts until the callback's own routine is done.
    if (mOnGiftFinishMove) co_await mOnGiftFinishMove();
}

// Passes on whatever is stored: a highlight sprite given to Show as null empties the image.
void BonusItemScript::UseSprites(bool highlight) {
    if (itemBg) itemBg->SetSprite(highlight ? hItemBgSpriteSprite : itemBgSprite);
    if (blockBg) blockBg->SetSprite(highlight ? hBlockBgSprite : blockBgSprite);
}

// Uses layerName, so Show sets that before calling here. Order 50 puts the effect above the flying
// picture's 5 in the same layer.
void BonusItemScript::ShowGiftDay() {
    SortLayerHelperScript* effect = giftDay.Get();
    if (!effect) return;
    SetShown(effect, true);
    effect->SetLayerName(layerName);
    effect->SetLayerValue(GIFT_DAY_ORDER);
}

void BonusItemScript::RegisterType() {
    engine::ComponentRegistry::Register<BonusItemScript>("BonusItemScript");
}

} // namespace TAVRO::MODULE::DailyBonus
