/*
 * Runs the daily bonus panel from its opening to its removal as a set of coroutines. Opening picks
 * the day phase while a day is left, the box phase when coin entries exist after that, or else
 * goes straight to Closing. A claimed gift, except the last day's, is followed by the offer of
 * another for a reward video, and the video's close event starts ExtraDay or BoxOpening. Declining
 * goes through HidePhase to Closing, which hands over the latest gift and destroys the panel. The
 * mask, m_phase, m_closing and mTheGift are shared by these steps.
 */
#include "shell/panels/DailyBonusMainScript.h"

#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/services/EventTriggerListener.h"
#include "core/services/Extensions.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Font.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "shell/panels/DailyBonusMotion.h"
#include "shell/panels/VideoButtonLook.h"

namespace TAVRO::MODULE::DailyBonus {

using engine::Ref;
using engine::Routine;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float PULSE_SCALE = 1.2f;
constexpr float PULSE_SECONDS = 0.3f;
constexpr float OFFER_DELAY_SECONDS = 2.0f;
constexpr float FADE_SECONDS = 0.5f;
constexpr float QUICK_FADE_SECONDS = 0.2f;
constexpr float CLOSE_GROW_SECONDS = 0.5f;
constexpr float BOX_GROW_SECONDS = 0.3f;
constexpr float BOX_SCALE = 0.8f;
constexpr float BOX_FINGER_WAIT_SECONDS = 2.0f;
constexpr float GIFT_GROW_SECONDS = 0.83f;
// The opened box leaves downwards after 0.2 s and takes 0.5 s for it; BoxOpening puts it back at 0
// for the next round.
constexpr float BOX_AWAY_Y = -2000.0f;
constexpr float BOX_AWAY_SECONDS = 0.5f;
constexpr float BOX_AWAY_DELAY = 0.2f;
constexpr float BUTTONS_IN_DELAY = 0.4f;
// Comes on top of the 0.5 s page fade, so about 2.7 s pass before Closing hands over the gift.
constexpr float CLOSING_EXTRA_SECONDS = 2.2f;
constexpr float BUTTON_SHAKE_SECONDS = 0.2f;
constexpr float BUTTON_SHAKE_STRENGTH = 0.3f;
constexpr int BUTTON_SHAKE_VIBRATO = 50;
constexpr float BUTTON_SHAKE_RANDOMNESS = 90.0f;

void SetShown(engine::Component* part, bool shown) {
    if (part && part->gameObject()) part->gameObject()->SetActive(shown);
}

void SetShown(engine::SceneObject* part, bool shown) {
    if (part) part->SetActive(shown);
}

void SetScale(engine::Component* part, float scale) {
    if (part) part->transform()->SetLocalScale(Vector3(scale, scale, scale));
}

void FadeOut(engine::Graphic* graphic) {
    if (graphic) Tweens::DoFade(graphic, 0.0f, FADE_SECONDS);
}

bool VideoReady() { return ZNUtils::IsGetFreeRewardVideoReady(false, ""); }

// Gives null for an index out of range as well as for an unset reference, so callers need a single
// null check.
template <class T>
T* Entry(const std::vector<engine::Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].Get();
}

// Lets lists of different lengths share one index: a missing entry gives the caller's default,
// such as 0 coins or no texture.
template <class T>
T Entry(const std::vector<T>& list, int index, T missing) {
    if (index < 0 || index >= static_cast<int>(list.size())) return missing;
    return list[static_cast<std::size_t>(index)];
}

} // namespace

// The value is kept even without a scene object, because the day items, the day page's canvas and
// the closing particle read m_layerName later.
void DailyBonusMainScript::SetLayerName(const std::string& value) {
    m_layerName = value;
    if (!gameObject()) return;
    for (engine::Canvas* canvas : gameObject()->GetComponentsInChildren<engine::Canvas>(false))
        canvas->SetSortingLayerName(value);
}

void DailyBonusMainScript::SetCamera(engine::Camera* camera) {
    if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->worldCamera = Ref<engine::Component>(camera);
}

// One audio source serves the whole panel, and a clip asked for while another plays is dropped,
// not queued. The order of calls therefore decides what is heard.
void DailyBonusMainScript::PlaySound(const std::string& clipName) {
    auto* source = Extensions::GetOrAddComponent<engine::AudioSource>(this);
    if (source->isPlaying()) return;
    auto clip = engine::Resources::Load<engine::AudioClip>(std::string(SOUNDS_FOLDER) + clipName);
    if (!clip) return;
    source->SetClip(std::move(clip));
    source->SetLoop(false);
    source->Play();
}

// mToOpenIndex grows with every extra box, so it is wrapped over the icons: with 3 icons, index 4
// shows entry 1. The empty check avoids a modulo by zero.
int DailyBonusMainScript::BoxOpenIndex() const {
    if (boxGiftIcons.empty()) return 0;
    return mToOpenIndex % static_cast<int>(boxGiftIcons.size());
}

void DailyBonusMainScript::SetMask(bool shown) { SetShown(panelMask.Get(), shown); }

void DailyBonusMainScript::Start() { StartRoutine(Opening()); }

void DailyBonusMainScript::Update() { RefreshVideoButtons(false); }

// The pulses loop without end and have auto-kill off, so they must be stopped here. The close
// handler has to leave the event, which outlives the panel.
void DailyBonusMainScript::OnDestroy() {
    ZNUtils::OnGetFreeRewardVideoClose().RemoveById(m_videoCloseHandler);
    m_videoCloseHandler = 0;
    if (getBtnAnim) getBtnAnim->Kill();
    if (boxGetBtnAnim) boxGetBtnAnim->Kill();
}

Routine DailyBonusMainScript::Opening() {
    // The day's video button stays at scale 0 until GiftArrived brings it back to 1.
    SetScale(getMoreBtn.Get(), 0);
    SetMask(true);
    PlaySound(C::GetSoundName(C::AUDIO_COME_TOMORROW));
    // A last claimed index of -1 to 3 leaves a day to show. Index 4 means all five are taken, and
    // boxes need coin entries.
    if (C::GotDayInx() <= C::LAST_DAY_INDEX - 1) co_await DayPhaseOpening();
    else if (!coinNums.empty()) co_await BoxPhaseOpening();
    else co_await Closing();
    SetMask(false);
    co_await engine::NextFrame{};
    // Removing the old id first keeps a single handler registered if this runs again. The handler
    // is added after the phase's opening steps, so a video that closes earlier does not reach the
    // panel, and its Ref makes it do nothing once the panel is gone.
    ZNUtils::OnGetFreeRewardVideoClose().RemoveById(m_videoCloseHandler);
    Ref<DailyBonusMainScript> self(this);
    m_videoCloseHandler = ZNUtils::OnGetFreeRewardVideoClose().Add([self](const std::string& key, int) {
        if (DailyBonusMainScript* panel = self.Get()) panel->OnRewardVideoClosed(key);
    });
    OnPanelOpen.Invoke();
}

void DailyBonusMainScript::SetTitleText(engine::Text* label, const std::string& text) {
    if (!label) return;
    label->SetText(text);
    // When no font could be loaded, the label keeps the one it has.
    if (auto font = C::GetFont()) label->SetFont(std::move(font));
}

void DailyBonusMainScript::GiveDaysTheirStates() {
    for (int i = 0; i < static_cast<int>(days.size()); ++i)
        if (BonusItemScript* day = Entry(days, i)) day->SetState(C::GetItemState(i));
}

Routine DailyBonusMainScript::DayPhaseOpening() {
    m_phase = Phase::Day;
    if (engine::CanvasGroup* page = dayPanel.Get()) {
        SetShown(page, true);
        if (engine::Transform* first = page->transform()->childCount() > 0 ? page->transform()->GetChild(0) : nullptr)
            if (auto* canvas = first->gameObject()->GetComponent<engine::Canvas>()) canvas->SetSortingLayerName(m_layerName);
    }
    SetTitleText(panelTitle.Get(), C::PanelTitle());
    SetTitleText(thanksBtn.Get(), C::BtnThanksText());
    Ref<DailyBonusMainScript> self(this);
    SetPanelBtnActions(closeBtn.Get(), thanksBtn.Get(), getMoreBtn.Get(), [self] {
        if (DailyBonusMainScript* panel = self.Get()) panel->HidePhase(Phase::Day);
    });
    SetShown(giftPanel.Get(), false);
    SetShown(closeBtn.Get(), false);
    SetShown(thanksBtn.Get(), false);
    SetShown(getMoreBtn.Get(), false);

    // Each Show runs as a routine of its own while this loop waits 0.25 s, so the days start one
    // after another: five days take 1.25 s. A missing day is skipped without a wait.
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        BonusItemScript* day = Entry(days, i);
        if (!day) continue;
        const ItemState state = C::GetItemState(i);
        // At most one day is PreGot, the one after the last claimed. Once today's claim is made
        // there is none, so this loop does not set theDay.
        if (state == ItemState::PreGot) theDay = Ref<BonusItemScript>(day);
        day->StartRoutine(day->Show(
            m_layerName, I18N::Font(true), C::GetNameOfDay(i), Entry(itemIcons, i, std::shared_ptr<engine::Texture>()),
            state, blockBg, itemBg, C::GetNameOfDayColor(i), giftRoot.Get(),
            [self] {
                if (DailyBonusMainScript* panel = self.Get()) panel->OnDayClaimed();
            },
            [self]() -> Routine {
                // A routine has to be returned in either case, so a vanished panel yields one that
                // does nothing.
                if (DailyBonusMainScript* panel = self.Get()) return panel->GiftArrived();
                return Routine::FromAction([] {});
            },
            [] {}));
        co_await engine::WaitForSeconds{C::QuarterSecond};
    }
    if (BonusItemScript* day = theDay.Get()) {
        mTheGift = Ref<engine::Graphic>(day->item.Get());
        if (FingerHintScript* finger = fingerHint.Get(); finger && day->item)
            finger->SetFingerClickTarget(day->item->transform(), DAY_FINGER_OFFSET, nullptr, nullptr);
    }
    co_await engine::NextFrame{};
}

// SetItemGot must run before the event and GiveDaysTheirStates, since both read the index it
// moves: from index 1 the event reports 2, and day 2 of the list turns Got. The mask stays up
// until GiftArrived has put the offer in place; after the last day it stays up through Closing.
void DailyBonusMainScript::OnDayClaimed() {
    SetMask(true);
    C::SetItemGot();
    OnSaveGiftClaimed.Invoke(C::GotDayInx(), static_cast<int>(ClaimFrom::Day));
    GiveDaysTheirStates();
    SetShown(giftPanel.Get(), true);
    PlaySound("bling1");
    if (fingerHint) fingerHint->HideFinger();
}

// Swings the button between scale 1 and 1.2, 0.3 s each way. Older tweens on the transform are
// killed first so that two of them do not drive the same scale. The new tween replaces the one in
// pulse, so call this before RefreshVideoButtons, which passes that tween on.
void DailyBonusMainScript::MakePulse(engine::Image* button, engine::TweenPtr& pulse) {
    if (!button) return;
    SetScale(button, 1);
    if (pulse) pulse->Kill();
    Tweens::Kill(button->transform());
    pulse = Tweens::DoScale(button->transform(), PULSE_SCALE, PULSE_SECONDS)
                ->SetEase(engine::Ease::Linear)
                ->SetLoops(-1, engine::LoopType::Yoyo)
                ->SetAutoKill(false);
}

void DailyBonusMainScript::PointFingerAtVideoButton(engine::Graphic* button) {
    FingerHintScript* finger = fingerHint.Get();
    if (!finger || !button) return;
    finger->SetFingerClickTarget(button->transform(),
                                 isLandscape ? VIDEO_FINGER_OFFSET_LANDSCAPE : VIDEO_FINGER_OFFSET_PORTRAIT, nullptr,
                                 &VideoReady);
}

Routine DailyBonusMainScript::GiftArrived() {
    PlaySound(C::GetSoundName(C::AUDIO_CHEERS_GIFT));
    // With five days, a claim of index 0 to 3 leaves a next day to offer; index 4 is the last, and
    // the panel closes.
    if (C::GotDayInx() < static_cast<int>(days.size()) - 1) {
        SetShown(closeBtn.Get(), true);
        SetShown(thanksBtn.Get(), true);
        SetShown(getMoreBtn.Get(), true);
        MakePulse(getMoreBtn.Get(), getBtnAnim);
        SetScale(closeBtn.Get(), 0);
        // Has to follow the SetShown calls above: a button that is not active in the hierarchy is
        // passed over even when the refresh is forced.
        RefreshVideoButtons(true);
        DailyBonusMotion::SetAlpha(thanksBtn.Get(), 0);
        if (engine::Image* button = getMoreBtn.Get()) {
            SetScale(button, 1);
            button->SetColor(engine::Color(1, 1, 1, 1));
        }
        PointFingerAtVideoButton(getMoreBtn.Get());
        // The ways to decline come late: the thanks text starts transparent and the close button
        // at scale 0. After 2 s the text fades in for 0.5 s, then the button grows for 0.5 s, so
        // the mask comes off about 3 s after the gift's arrival.
        co_await engine::WaitForSeconds{OFFER_DELAY_SECONDS};
        if (engine::Text* thanks = thanksBtn.Get()) co_await Tweens::DoFade(thanks, 1.0f, FADE_SECONDS)->WaitForCompletion();
        if (engine::Graphic* close = closeBtn.Get())
            co_await Tweens::DoScale(close->transform(), 1.0f, CLOSE_GROW_SECONDS)
                ->SetEase(engine::Ease::OutBack)
                ->WaitForCompletion();
        co_await engine::NextFrame{};
        SetMask(false);
    } else {
        SetShown(closeBtn.Get(), false);
        SetShown(thanksBtn.Get(), false);
        SetShown(getMoreBtn.Get(), false);
        co_await Closing();
    }
}

// Wires the buttons of one page. Clearing before adding keeps one action per button when a page is
// wired again. Close and thanks share the hide action, which runs after the shake.
void DailyBonusMainScript::SetPanelBtnActions(engine::Graphic* close, engine::Graphic* thanks, engine::Graphic* video,
                                              std::function<void()> hide) {
    Ref<DailyBonusMainScript> self(this);
    for (engine::Graphic* button : {close, thanks}) {
        if (!button) continue;
        auto* listener = EventTriggerListener::Get(button->gameObject());
        listener->OnUiClick.Clear();
        Ref<engine::Graphic> ref(button);
        listener->OnUiClick.Add([ref, hide] {
            engine::Graphic* tapped = ref.Get();
            if (!tapped) return;
            // Taken off at the first tap, so further taps during the 0.2 s shake start nothing.
            EventTriggerListener::Get(tapped->gameObject())->OnUiClick.Clear();
            Tweens::DoShakeScale(tapped->transform(), BUTTON_SHAKE_SECONDS, BUTTON_SHAKE_STRENGTH, BUTTON_SHAKE_VIBRATO,
                                 BUTTON_SHAKE_RANDOMNESS, true)
                ->OnComplete(hide);
        });
    }
    if (video) {
        auto* listener = EventTriggerListener::Get(video->gameObject());
        listener->OnUiClick.Clear();
        // Settled once here, so the callback knows its page: getMoreBtn reports 0 and plays the
        // day key, the other button reports 1 and plays the box key.
        const bool dayButton = video == getMoreBtn.Get();
        listener->OnUiClick.Add([self, dayButton] {
            DailyBonusMainScript* panel = self.Get();
            if (!panel) return;
            // Comes before the readiness check, so a tap on a waiting button still dismisses the
            // hint.
            if (panel->fingerHint) panel->fingerHint->HideFinger();
            if (!VideoReady()) return;
            // The mask covers the panel while the video runs. OnRewardVideoClosed lowers it when
            // nothing was earned, otherwise the gift's routine does.
            panel->SetMask(true);
            panel->OnStartPlayGetFreeRewardVideo.Invoke(dayButton ? 0 : 1);
            ZNUtils::PlayGetFreeRewardVideo(dayButton ? mDayGetFreeKey : mBoxGetFreeKey, true);
        });
    }
}

// Runs every frame from Update, so it must be cheap when nothing changed. The icon's texture name
// serves as the record of the look applied last; force skips that comparison for buttons that were
// just shown.
void DailyBonusMainScript::RefreshVideoButtons(bool force) {
    const bool ready = VideoReady();
    const bool chinese = I18N::isChinese();
    auto refresh = [&](engine::Image* button, engine::RawImage* icon, engine::Text* t0, engine::Text* t1,
                       engine::Text* t2, engine::Tween* pulse) {
        if (!button || !button->gameObject()->activeInHierarchy()) return;
        if (!force) {
            auto shown = icon ? icon->texture() : nullptr;
            // A missing icon or texture gives an empty name, which counts as a non-Chinese look
            // with the video ready.
            const std::string name = shown ? shown->name : "";
            const bool iconChinese = name.find(VideoButtonLook::CHINESE_MARK) != std::string::npos;
            const bool iconWaiting = name.find(VideoButtonLook::WAITING_MARK) != std::string::npos;
            // For example, a ready video in English matches a name with neither mark and nothing
            // is done. When the video stops being ready, the missing waiting mark leads to a
            // refresh.
            if (iconChinese == chinese && iconWaiting == !ready) return;
        }
        // The labels keep their alpha: the hiding fades them out while the look is refreshed.
        const float a0 = t0 ? t0->color().a : 1, a1 = t1 ? t1->color().a : 1, a2 = t2 ? t2->color().a : 1;
        VideoButtonLook look;
        look.waitingText = t0;
        look.offerText1 = t1;
        look.offerText2 = t2;
        look.videoIcon = icon;
        look.button = button;
        look.pulse = pulse;
        look.Refresh(ready);
        DailyBonusMotion::SetAlpha(t0, a0);
        DailyBonusMotion::SetAlpha(t1, a1);
        DailyBonusMotion::SetAlpha(t2, a2);
    };
    refresh(getMoreBtn.Get(), videoIcon.Get(), btnText.Get(), btnText1.Get(), btnText2.Get(), getBtnAnim.get());
    refresh(boxGetMoreBtn.Get(), boxVideoIcon.Get(), boxBtnText.Get(), boxBtnText1.Get(), boxBtnText2.Get(),
            boxGetBtnAnim.get());
}

void DailyBonusMainScript::OnRewardVideoClosed(const std::string& key) {
    const bool unlocked = ZNUtils::IsGetFreeUnlocked(key);
    // The caller hears of any video that closes, whatever its key, before the panel looks at its
    // own claim. For the day key it gets the index as it was before the extra day is added.
    if (!OnVideoPlayedCallback.Empty()) {
        if (key == mDayGetFreeKey) OnVideoPlayedCallback.Invoke(VIDEO_OF_DAY, C::GotDayInx(), unlocked);
        else OnVideoPlayedCallback.Invoke(VIDEO_OF_OTHER, mToOpenIndex, unlocked);
    }
    // Only this panel's own video of the phase that is open claims anything; any other video that closes
    // leaves the panel as it was, usable again.
    const bool ours = (key == mDayGetFreeKey && m_phase == Phase::Day) || (key == mBoxGetFreeKey && m_phase == Phase::Box);
    // While closing, the mask is left as it is, so a late video cannot make the panel usable
    // again.
    if (!unlocked || !ours || m_closing) {
        if (!m_closing) SetMask(false);
        return;
    }
    SetMask(true);
    if (fingerHint) fingerHint->HideFinger();
    if (key == mDayGetFreeKey) {
        StartRoutine(ExtraDay());
    } else {
        // The index moves first because the event and BoxOpening both use the new value: after box
        // 0, the first extra box is announced as 1. No date is saved here, as OnBoxClicked did
        // that for the first box.
        ++mToOpenIndex;
        OnSaveGiftClaimed.Invoke(mToOpenIndex, static_cast<int>(ClaimFrom::BoxMore));
        StartRoutine(BoxOpening(EXTRA_BOX_IDLE_SECONDS));
    }
}

// Claims the following day on the same date, in return for a watched video. The flight of its
// picture can lead to a new offer, so several days may be claimed in one sitting.
Routine DailyBonusMainScript::ExtraDay() {
    SetScale(getMoreBtn.Get(), 0);
    if (engine::Text* thanks = thanksBtn.Get()) co_await Tweens::DoFade(thanks, 0.0f, QUICK_FADE_SECONDS)->WaitForCompletion();
    co_await engine::NextFrame{};

    // Both days are looked up before SetItemGot moves the index: with index 2 claimed, last is
    // entry 2 and next is entry 3.
    BonusItemScript* last = Entry(days, C::GotDayInx());
    BonusItemScript* next = Entry(days, C::GotDayInx() + 1);
    engine::RawImage* picture = last ? last->item.Get() : nullptr;
    // Nothing has been claimed at this point, so leaving changes no saved state. The mask must
    // still come off, or the panel would stay covered.
    if (!picture || !picture->texture() || !next) {
        SetMask(false);
        co_return;
    }
    // The earlier picture goes back into its own day's frame, centred and fitted to 450 by 300 in
    // landscape or 460 by 454 in portrait.
    if (last->itemBg) picture->transform()->SetParent(last->itemBg->transform(), false);
    picture->transform()->SetLocalPosition(Vector3(0, 0, 0));
    picture->rectTransform()->SetSizeDelta(
        DailyBonusMotion::FittedSize(picture, isLandscape ? C::ITEM_BOUND : C::ITEM_BOUND_PORTRAIT, 1.0f));
    // Without its own sorting order the picture is drawn with the canvas around it again.
    if (auto* ownCanvas = picture->gameObject()->GetComponent<engine::Canvas>()) ownCanvas->overrideSorting = false;

    C::SetItemGot();
    OnSaveGiftClaimed.Invoke(C::GotDayInx(), static_cast<int>(ClaimFrom::DayMore));
    // The next day's picture is the gift shown from now on, set before its flight: after day 5 the closing
    // runs within the flight and hands the caller this picture.
    mTheGift = Ref<engine::Graphic>(next->item.Get());
    co_await next->DoGotEffect();
    GiveDaysTheirStates();
    SetMask(false);
}

// Brings in the closed box and its tap action. The buttons stay hidden here; BoxOpening shows them
// once a box has been tapped.
Routine DailyBonusMainScript::BoxPhaseOpening() {
    m_phase = Phase::Box;
    SetTitleText(boxPanelTitle.Get(), C::PanelTitle());
    SetTitleText(boxThanksBtn.Get(), C::BtnThanksText());
    if (fingerHint) fingerHint->HideFinger();
    SetShown(boxGiftRoot.Get(), false);
    SetShown(boxPanel.Get(), true);
    SetShown(boxAnim.Get(), true);
    SetShown(boxCloseBtn.Get(), false);
    SetShown(boxThanksBtn.Get(), false);
    SetShown(boxGetMoreBtn.Get(), false);

    Ref<DailyBonusMainScript> self(this);
    if (engine::skeleton::SkeletonGraphic* box = boxAnim.Get()) {
        SetScale(box, 0);
        co_await Tweens::DoScale(box->transform(), BOX_SCALE, BOX_GROW_SECONDS)
            ->SetEase(engine::Ease::OutBack)
            ->WaitForCompletion();
        // The tap action is added after the growth has ended, so a box that is still growing
        // cannot be opened.
        auto* listener = EventTriggerListener::Get(box->gameObject());
        listener->OnUiClick.Clear();
        listener->OnUiClick.Add([self] {
            if (DailyBonusMainScript* panel = self.Get()) panel->OnBoxClicked();
        });
        if (auto* state = box->state()) state->SetAnimation(BOX_TRACK, BOX_IDLE, true);
        if (fingerHint) fingerHint->SetFingerClickTarget(box->transform(), Vector3(0, 0, 0), nullptr, nullptr);
    }
    // Opening lowers the mask after this routine returns, so this wait also holds back the first
    // tap.
    co_await engine::WaitForSeconds{BOX_FINGER_WAIT_SECONDS};
    SetPanelBtnActions(boxCloseBtn.Get(), boxThanksBtn.Get(), boxGetMoreBtn.Get(), [self] {
        if (DailyBonusMainScript* panel = self.Get()) panel->HidePhase(Phase::Box);
    });
}

void DailyBonusMainScript::OnBoxClicked() {
    // One box per tap and one tap per panel: the extra boxes come from rewarded videos only.
    if (m_boxTapped || m_closing) return;
    m_boxTapped = true;
    OnSaveGiftClaimed.Invoke(mToOpenIndex, static_cast<int>(ClaimFrom::Box));
    PlaySound("Common_021");
    // A box saves the date alone. The day index stays at 4, so another day's opening reaches the
    // box phase again, while IsShouldClaimed is false for the rest of today.
    C::SaveClaimedDate();
    // Box 0 opens at once; a later one first plays its idle animation.
    StartRoutine(BoxOpening(mToOpenIndex != 0 ? NEXT_BOX_IDLE_SECONDS : 0.0f));
}

// Opens one box, both for the tap and for each rewarded video. Whatever the previous round moved,
// scaled or faded is therefore set back before the new gift is shown.
Routine DailyBonusMainScript::BoxOpening(float idleSeconds) {
    // Both decline buttons take the thanks text's colour at alpha 0: active but invisible until
    // the fades at the end.
    engine::Color buttonColour = boxThanksBtn ? boxThanksBtn->color() : engine::Color(1, 1, 1, 1);
    buttonColour.a = 0;
    SetShown(boxThanksBtn.Get(), true);
    SetShown(boxCloseBtn.Get(), true);
    if (boxThanksBtn) boxThanksBtn->SetColor(buttonColour);
    if (boxCloseBtn) boxCloseBtn->SetColor(buttonColour);
    SetShown(boxGetMoreBtn.Get(), true);
    MakePulse(boxGetMoreBtn.Get(), boxGetBtnAnim);
    RefreshVideoButtons(true);

    SetScale(boxGiftRoot.Get(), 0);
    if (fingerHint) fingerHint->HideFinger();
    PlaySound("bling1");

    const int shown = BoxOpenIndex();
    if (engine::RawImage* gift = giftItem.Get()) {
        auto picture = Entry(boxGiftIcons, shown, std::shared_ptr<engine::Texture>());
        // Breathe was given this transform in the previous round. Its tween has to stop before the
        // scale returns to 1, or it would go on changing it.
        Tweens::Kill(gift->transform());
        SetScale(gift, 1);
        SetShown(gift, picture != nullptr);
        gift->SetTexture(picture);
        if (picture) {
            gift->SetNativeSize();
            gift->SetColor(engine::Color(1, 1, 1, 1));
            gift->rectTransform()->SetSizeDelta(
                DailyBonusMotion::FittedSize(gift, isLandscape ? C::ITEM_BOUND : C::ITEM_BOUND_PORTRAIT, 1.0f));
        }
    }
    if (engine::Text* coins = boxCoinText.Get()) {
        // Picture and coins share one index, though the lists may differ in length. With 3 icons,
        // 2 counts and index 2, the picture shows while the count falls back to 0 and hides the
        // label.
        const int count = Entry(coinNums, shown, 0);
        SetShown(coins, count >= 1);
        if (count >= 1) SetTitleText(coins, "+ " + std::to_string(count));
    }
    SetShown(boxGiftRoot.Get(), true);
    engine::skeleton::SkeletonGraphic* box = boxAnim.Get();
    // The previous round left the box at y -2000.
    if (box) box->rectTransform()->SetAnchoredPosition(Vector2(0, 0));

    // The idle animation plays once, without looping, for the given time; 0 goes straight to the
    // opening.
    if (idleSeconds != 0) {
        if (box && box->state()) box->state()->SetAnimation(BOX_TRACK, BOX_IDLE, false);
        co_await engine::WaitForSeconds{idleSeconds};
    }
    if (box && box->state()) box->state()->SetAnimation(BOX_TRACK, BOX_OPEN, false);
    if (engine::RectTransform* root = boxGiftRoot.Get())
        co_await Tweens::DoScale(root, 1.0f, GIFT_GROW_SECONDS)->SetEase(engine::Ease::OutBack)->WaitForCompletion();

    SetMask(false);
    // Closing passes on whatever mTheGift holds, so it is set before the box leaves: a panel
    // closed during the remaining steps still hands over this gift.
    mTheGift = Ref<engine::Graphic>(giftItem.Get());
    if (giftItem) DailyBonusMotion::Breathe(giftItem->transform());
    if (box)
        co_await Tweens::DoAnchorPosY(box->rectTransform(), BOX_AWAY_Y, BOX_AWAY_SECONDS)
            ->SetEase(engine::Ease::InBack)
            ->SetDelay(BOX_AWAY_DELAY)
            ->WaitForCompletion();

    PlaySound(C::GetSoundName(C::AUDIO_CHEERS_BOX));
    if (engine::Image* button = boxGetMoreBtn.Get()) {
        SetScale(button, 1);
        button->SetColor(engine::Color(1, 1, 1, 1));
    }
    // This fade is not awaited and runs beside the thanks fade. Both start after 0.4 s and end at
    // 0.9 s, and then the finger points at the video button.
    if (boxCloseBtn) Tweens::DoFade(boxCloseBtn.Get(), 1.0f, FADE_SECONDS)->SetDelay(BUTTONS_IN_DELAY);
    if (boxThanksBtn)
        co_await Tweens::DoFade(boxThanksBtn.Get(), 1.0f, FADE_SECONDS)->SetDelay(BUTTONS_IN_DELAY)->WaitForCompletion();
    PointFingerAtVideoButton(boxGetMoreBtn.Get());
}

// Takes one page's buttons out of use and fades its parts, then starts Closing. It is the hide
// action that SetPanelBtnActions runs after the shake.
void DailyBonusMainScript::HidePhase(Phase phase) {
    if (m_closing) return;
    if (fingerHint) fingerHint->HideFinger();
    const bool box = phase == Phase::Box;
    engine::Graphic* close = box ? boxCloseBtn.Get() : closeBtn.Get();
    engine::Graphic* thanks = box ? static_cast<engine::Graphic*>(boxThanksBtn.Get()) : thanksBtn.Get();
    engine::Graphic* video = box ? static_cast<engine::Graphic*>(boxGetMoreBtn.Get()) : getMoreBtn.Get();
    // The listeners go first, so a button that is fading out takes no more taps.
    for (engine::Graphic* button : {close, thanks, video})
        if (button) EventTriggerListener::Remove(button);
    for (engine::Graphic* part :
         {close, thanks, video, static_cast<engine::Graphic*>(box ? boxVideoIcon.Get() : videoIcon.Get()),
          static_cast<engine::Graphic*>(box ? boxBtnText.Get() : btnText.Get()),
          static_cast<engine::Graphic*>(box ? boxBtnText1.Get() : btnText1.Get()),
          static_cast<engine::Graphic*>(box ? boxBtnText2.Get() : btnText2.Get())})
        FadeOut(part);
    if (box) FadeOut(boxPanelTitle.Get());
    if (engine::RectTransform* root = box ? boxGiftRoot.Get() : giftRoot.Get())
        if (auto* graphic = root->gameObject()->GetComponent<engine::Graphic>()) {
            // A tween still running on the gift's graphic would compete with the fade over its
            // alpha.
            Tweens::Kill(graphic);
            FadeOut(graphic);
        }
    StartRoutine(Closing());
}

// Ends the panel once, whichever path asks first: Opening with nothing to show, GiftArrived after
// the last day, or HidePhase. m_closing stays set, so later box taps, hide actions and video
// rewards are ignored.
Routine DailyBonusMainScript::Closing() {
    if (m_closing) co_return;
    m_closing = true;
    PlaySound("bling2");
    if (SortLayerHelperScript* particle = successParticle.Get()) {
        SetShown(particle, true);
        particle->SetLayerName(m_layerName);
        particle->SetLayerValue(PARTICLE_ORDER);
    }
    OnHideCharacter.Invoke();
    if (engine::CanvasGroup* page = dayPanel.Get()) co_await Tweens::DoFade(page, 0.0f, FADE_SECONDS)->WaitForCompletion();
    co_await engine::WaitForSeconds{CLOSING_EXTRA_SECONDS};
    SetShown(dayPanel.Get(), false);
    // Has to come before Destroy, because the picture can be part of the panel. The argument is
    // null when no gift was set, as when Opening closes at once, so the receiver must accept that.
    DoGiftToLoot.Invoke(mTheGift.Get());
    engine::Object::Destroy(gameObject());
    if (fingerHint) fingerHint->HideFinger();
    OnDailyPanelClose.Invoke();
}

void DailyBonusMainScript::RegisterType() {
    engine::ComponentRegistry::Register<DailyBonusMainScript>("DailyBonusMainScript");
}

} // namespace TAVRO::MODULE::DailyBonus
