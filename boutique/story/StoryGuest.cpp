/*
 * Drives a visiting character through a cycle: wait, ask the scripts for an outfit, load it, slide
 * in, show a dialog, slide out and wait again. Update runs the timed waits on one clock, CurTime;
 * StoryGuestStatusChanged starts what a pair of old and new status calls for; tween callbacks move
 * the status on when a slide ends. SetSpritesPath counts its loads, and the last one calls
 * CompleteOutfit, which sets off the slide or resumes a guest back from the dress scene. SetUp has
 * to run first, since later steps read its layer map and screen size.
 */
#include "boutique/story/StoryGuest.h"

#include <algorithm>

#include "boutique/decoration/LoadFailure.h"
#include "core/services/FrameActionScheduler.h"
#include "engine/assets/Sprite.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "packages/dynamic/DynamicAssetData.h"
#include "packages/loading/ResourcesManager.h"
#include "toolkit/touch/TouchEventTrigger.h"

using Type = GameDataManager::EItemType;

namespace {

void SetButtonInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.Get()) b->SetInteractable(on);
}

} // namespace

// ---------------------------------------------------------------- wake-up

void StoryGuest::Awake() { SetUp(); }

void StoryGuest::SetUp() {
    spriteRendererDic = outfit::MapLayers(*this);
    dressDynamicAssets = {Dress_DA, Dress_DA_s};
    // Taken before LoadDress shifts a layer, because each shift is measured from these positions.
    DressOriginLocalPoses = outfit::DressPositions(*this);
    if (auto* bag = PackBagSkeletonAnimation.Get()) bag->gameObject()->SetActive(false);

    engine::Ref<StoryGuest> self(this);
    TouchEventTrigger* trigger = TouchEventTrigger::Get(gameObject());
    touchEventTrigger = engine::Ref<TouchEventTrigger>(trigger);
    trigger->onClick = [self](engine::SceneObject*, TouchEventData) {
        if (StoryGuest* guest = self.Get(); guest && guest->OnClickStoryGuest) guest->OnClickStoryGuest();
    };

    CloseDialog();
    if (engine::Button* no = DialogNoBtn.Get()) {
        static const char NO_KEY = 0;
        no->onClick.Remove(engine::HandlerKey{this, &NO_KEY}); // a second set-up replaces its answer
        no->onClick.Add(
            [self] {
                if (StoryGuest* guest = self.Get()) {
                    // The clock stands still during SlideOut, so this zero is what the WaitSlide
                    // interval starts from.
                    guest->CurTime = 0;
                    guest->SlideOut();
                }
            },
            engine::HandlerKey{this, &NO_KEY});
    }

    // A screen of 1080 by 1920 gives 1.78 and one of 1536 by 2048 gives 1.33; the casts keep the
    // fraction that whole-number division would drop. A width of 0 skips the division and counts
    // as Narrow.
    const bool wide = engine::Screen::width() > 0 &&
                      static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width()) <=
                          WIDE_MAX_ASPECT;
    const float scale = wide ? WIDE_SCALE : 1.0f;
    transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
    screenSize = wide ? EScreenSize::Wide : EScreenSize::Narrow;
}

TouchEventTrigger* StoryGuest::TouchTrigger() const { return touchEventTrigger.Get(); }

// ---------------------------------------------------------------- status

void StoryGuest::SetStoryGuestStatus(Status value) {
    // Setting the present status again does nothing. The new value is stored before the reaction
    // runs, because a reaction may itself set the next status, as SlideIn does.
    if (value == StoryGuestStatusValue) return;
    const Status previous = StoryGuestStatusValue;
    StoryGuestStatusValue = value;
    StoryGuestStatusChanged(previous);
}

// Reactions belong to a pair of statuses, not to the new one alone: WaitOperate reached from
// Setted (back from the dress scene) opens the dialog here, while WaitOperate reached from SlideIn
// has no reaction, as that slide's callback does the work itself.
void StoryGuest::StoryGuestStatusChanged(Status previous) {
    const Status now = StoryGuestStatusValue;
    if (previous == Status::None && now == Status::Delay) {
        PlaceAt(SlideStartLocalPoses);
    } else if (previous == Status::WaitSet && now == Status::Setted) {
        SlideIn();
    } else if (previous == Status::Setted && now == Status::WaitOperate) {
        SetTouchable(true);
        ShowDialogAfterReturn();
    } else if (previous == Status::Setted && now == Status::Operated) {
        SetTouchable(false);
        // The UI goes off before the pause, so that it takes no taps while the guest waits for the
        // bag. The end of PlayPackBagAnimation leaves the switch-on to the scripts or does it
        // itself.
        SwitchEventSystem(false);
        PlaceAt(SlideEndLocalPoses);
        engine::Ref<StoryGuest> self(this);
        NewSequence()->AppendInterval(RETURN_WAIT_SECONDS)->AppendCallback([self] {
            if (StoryGuest* guest = self.Get()) guest->PlayPackBagAnimation();
        });
    }
}

void StoryGuest::ShowDialogAfterReturn() {
    engine::Ref<StoryGuest> self(this);
    auto sequence = NewSequence();
    sequence->AppendInterval(RETURN_WAIT_SECONDS);
    sequence->AppendCallback([self] {
        StoryGuest* guest = self.Get();
        if (!guest) return;
        // The status is already WaitOperate and Update has been counting through the pause, so the
        // clock goes back to 0 and the guest's waiting time starts with the dialog.
        guest->CurTime = 0;
        guest->EmptyBubbleText();
        guest->HideAnswerButtons(false);
        guest->PlaySound(POPUP_SOUND);
    });
    AppendDialogFadeIn(*sequence);
}

// Without a dialog an interval of equal length takes the fade's place, so OnDialogShowed still
// comes at the same moment.
void StoryGuest::AppendDialogFadeIn(engine::Sequence& sequence) {
    if (engine::CanvasGroup* dialog = DialogCanvasGroup.Get())
        sequence.Append(engine::Tweens::DoFade(dialog, 1.0f, DIALOG_FADE_SECONDS));
    else
        sequence.AppendInterval(DIALOG_FADE_SECONDS);
    engine::Ref<StoryGuest> self(this);
    sequence.AppendCallback([self] {
        if (StoryGuest* guest = self.Get(); guest && guest->OnDialogShowed) guest->OnDialogShowed();
    });
}

// ---------------------------------------------------------------- slides

void StoryGuest::SlideIn() {
    SetStoryGuestStatus(Status::SlideIn);
    PlaceAt(SlideStartLocalPoses);
    SetTouchable(false);
    engine::Ref<StoryGuest> self(this);
    const engine::Vector3 end = SlideEndLocalPoses[static_cast<std::size_t>(screenSize)];
    auto sequence = NewSequence();
    sequence->Append(engine::Tweens::DoLocalMove(transform(), end, SLIDE_SECONDS)
                         ->SetEase(engine::Ease::OutBack, SLIDE_IN_OVERSHOOT));
    sequence->AppendCallback([self] {
        StoryGuest* guest = self.Get();
        if (!guest) return;
        guest->SetStoryGuestStatus(Status::WaitOperate);
        guest->SetTouchable(true);
        guest->EmptyBubbleText();
        guest->HideAnswerButtons(true);
        guest->PlaySound(POPUP_SOUND);
    });
    AppendDialogFadeIn(*sequence);
    StartSlide(sequence);
}

void StoryGuest::SlideOut() {
    SetStoryGuestStatus(Status::SlideOut);
    PlaceAt(SlideEndLocalPoses);
    SetTouchable(false);
    PlaySound(CLOSE_SOUND);
    CloseDialog();
    engine::Ref<StoryGuest> self(this);
    const engine::Vector3 start = SlideStartLocalPoses[static_cast<std::size_t>(screenSize)];
    auto sequence = NewSequence();
    sequence->Append(engine::Tweens::DoLocalMove(transform(), start, SLIDE_SECONDS));
    sequence->AppendCallback([self] {
        if (StoryGuest* guest = self.Get()) guest->SetStoryGuestStatus(Status::WaitSlide);
    });
    StartSlide(sequence);
}

// The slide-in's sequence goes on fading the dialog in after the status has become WaitOperate,
// when the guest can already be sent away. Killing it keeps that fade from raising the dialog
// again after SlideOut has closed it.
void StoryGuest::StartSlide(std::shared_ptr<engine::Sequence> slide) {
    if (auto running = m_slide.lock(); running && running->IsActive()) running->Kill();
    m_slide = slide;
}

// The target ties the sequence to the scene object, which lets OnDestroy kill such sequences in
// one call.
std::shared_ptr<engine::Sequence> StoryGuest::NewSequence() {
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(gameObject());
    return sequence;
}

// ---------------------------------------------------------------- the bag

void StoryGuest::PlayPackBagAnimation() {
    SwitchEventSystem(false);
    engine::skeleton::SkeletonAnimation* bag = PackBagSkeletonAnimation.Get();
    // The length stays 0 when the bag, its data or the animation is missing; the sequence still
    // runs, so the step that ends the UI lock is reached all the same.
    float seconds = 0;
    if (bag) {
        bag->gameObject()->SetActive(true);
        if (auto* state = bag->state()) state->ClearTracks();
        if (bag->skeletonDataAsset)
            if (auto data = bag->skeletonDataAsset->GetSkeletonData())
                if (auto animation = data->FindAnimation(PACK_BAG_ANIMATION)) seconds = animation->duration();
    }
    engine::Ref<StoryGuest> self(this);
    auto sequence = NewSequence();
    sequence->AppendCallback([self] {
        StoryGuest* guest = self.Get();
        engine::skeleton::SkeletonAnimation* b = guest ? guest->PackBagSkeletonAnimation.Get() : nullptr;
        if (b && b->state()) b->state()->SetAnimation(0, PACK_BAG_ANIMATION, false);
    });
    sequence->AppendInterval(seconds);
    sequence->AppendCallback([self] {
        StoryGuest* guest = self.Get();
        if (!guest) return;
        // Without the scripts' callback nobody would switch the UI back on.
        if (guest->OnPackBagEnd) guest->OnPackBagEnd();
        else guest->SwitchEventSystem(true);
        // The scripts' callback may have destroyed the guest, so the Ref is tested again before
        // guest is used.
        if (!self) return;
        if (auto* b = guest->PackBagSkeletonAnimation.Get()) b->gameObject()->SetActive(false);
    });
}

// Switching on acts on the event system remembered at switch-off, not on whatever is current by
// then. A second switch-off that finds no event system returns early and keeps the first memory,
// which matters because the Operated reaction and PlayPackBagAnimation both switch off.
void StoryGuest::SwitchEventSystem(bool on) {
    if (!on) {
        engine::EventSystem* current = engine::EventSystem::current.Get();
        if (!current) current = TouchEventTrigger::currentEventSystem();
        if (!current) return;
        m_switchedOffEventSystem = engine::Ref<engine::EventSystem>(current);
        current->SetEnabled(false);
        return;
    }
    if (engine::EventSystem* off = m_switchedOffEventSystem.Get()) off->SetEnabled(true);
    m_switchedOffEventSystem = nullptr;
}

// ---------------------------------------------------------------- per frame

void StoryGuest::Update() {
    const float dt = engine::Time::deltaTime();
    // The clock is tested before it is advanced: with DelayTime 1 and frames of 0.4 it reads 0.4,
    // 0.8 and 1.2, and the fourth frame fires. The three waits share CurTime, so each sets it to 0
    // on the way out.
    if (StoryGuestStatusValue == Status::Delay) {
        if (CurTime < DelayTime) {
            CurTime += dt;
        } else {
            CurTime = 0;
            // WaitSet comes before the call because scripts may answer at once with an outfit, and
            // the step from WaitSet to Setted is what starts the slide in.
            SetStoryGuestStatus(Status::WaitSet);
            if (CallLuaSetStoryGuest) CallLuaSetStoryGuest();
        }
    }
    if (StoryGuestStatusValue == Status::WaitOperate) {
        if (CurTime < WaitOperateTime) {
            CurTime += dt;
        } else {
            CurTime = 0;
            SlideOut();
        }
    }
    if (StoryGuestStatusValue == Status::WaitSlide) {
        if (CurTime < SlideInterval) {
            CurTime += dt;
        } else {
            CurTime = 0;
            SetStoryGuestStatus(Status::WaitSet);
            if (CallLuaSetStoryGuest) CallLuaSetStoryGuest();
        }
    }
}

void StoryGuest::OnDestroy() {
    if (m_queued) FrameActionScheduler::Instance()->ClearQueue(LOAD_QUEUE);
    engine::Tweens::Kill(gameObject());
}

// ---------------------------------------------------------------- pictures

void StoryGuest::SetSkinPath(const std::string& path) {
    engine::Ref<StoryGuest> self(this);
    ResourcesManager::LoadByRelativePathPromise(std::string("Sprite"), path, nullptr)
        .Done(
            [self](const std::shared_ptr<engine::Object>& loaded) {
                if (StoryGuest* guest = self.Get())
                    if (engine::SpriteRenderer* body = guest->Model.Get())
                        body->sprite = std::dynamic_pointer_cast<engine::Sprite>(loaded);
            },
            [path](const engine::PromiseError& e) { LogLoadFailure(path, e.message()); });
}

void StoryGuest::SetSpritesPath(const std::string& outfitText) {
    GameDataManager* model = GameDataManager::Instance();
    // The flag can still be read here because CompleteOutfit clears it later; a guest back from
    // the dress scene is put at its standing place at once.
    if (model->IsEnterDressScene()) PlaceAt(SlideEndLocalPoses);
    DecoSpritePathDic = OutfitText::Parse(outfitText);

    // Only the paths that will be loaded count: those of the mapped types, one per layer.
    const std::uint64_t generation = ++m_outfitGeneration;
    m_needed = 0;
    m_loaded = 0;
    // Three paths for a type with two layers count as 2, and a type absent from the layer map adds
    // nothing, which is why the walk goes over the map and not over the parsed outfit.
    for (const auto& [type, layers] : spriteRendererDic)
        if (const auto* paths = DecoSpritePathDic.Get(type))
            m_needed += static_cast<int>(std::min(paths->size(), layers.size()));

    FrameActionScheduler* scheduler = FrameActionScheduler::Instance();
    // Clearing the queue drops the previous outfit's steps that have not run; results of loads
    // already under way are turned away by their generation number.
    scheduler->ClearQueue(LOAD_QUEUE);
    engine::Ref<StoryGuest> self(this);
    for (const auto& [type, layers] : spriteRendererDic) {
        if (DecoSpritePathDic.Contains(type)) {
            m_queued = true;
            scheduler->QueueAction(LOAD_QUEUE, [self, type = type, generation] {
                if (StoryGuest* guest = self.Get()) guest->LoadType(type, generation);
            });
        } else {
            outfit::ClearLayers(type, layers, dressDynamicAssets);
        }
    }
    // With nothing to load, no load callback would reach CompleteOutfit, so it is called here.
    if (m_needed == 0) CompleteOutfit();
}

void StoryGuest::LoadType(Type type, std::uint64_t generation) {
    if (generation != m_outfitGeneration) return;
    const outfit::Layers* layers = spriteRendererDic.Get(type);
    const std::vector<std::string>* paths = DecoSpritePathDic.Get(type);
    if (!layers || !paths) return;
    for (std::size_t j = 0; j < layers->size(); ++j) {
        // A type may bring fewer paths than it has layers; the rest are cleared so that no picture
        // of the earlier outfit stays on.
        if (j >= paths->size()) {
            outfit::ClearLayer(type, *layers, dressDynamicAssets, j);
        } else if (type == Type::Dress) {
            LoadDress((*paths)[j], j, generation);
        } else {
            LoadSprite((*layers)[j], (*paths)[j], generation);
        }
    }
}

void StoryGuest::LoadSprite(const engine::Ref<engine::SpriteRenderer>& layer, const std::string& path,
                            std::uint64_t generation) {
    engine::Ref<StoryGuest> self(this);
    ResourcesManager::LoadByRelativePathPromise(std::string("Sprite"), path, nullptr)
        .Done(
            [self, layer, generation](const std::shared_ptr<engine::Object>& loaded) {
                StoryGuest* guest = self.Get();
                if (!guest || generation != guest->m_outfitGeneration) return;
                if (engine::SpriteRenderer* r = layer.Get()) r->sprite = std::dynamic_pointer_cast<engine::Sprite>(loaded);
                // Counted after the sprite is set, as the last count may start the slide at once.
                guest->CountLoaded(generation);
            },
            [path](const engine::PromiseError& e) { LogLoadFailure(path, e.message()); });
}

void StoryGuest::LoadDress(const std::string& path, std::size_t j, std::uint64_t generation) {
    engine::Ref<StoryGuest> self(this);
    ResourcesManager::LoadByRelativePathPromise(std::string(DynamicAssetData::KIND), path, nullptr)
        .Done(
            [self, j, generation](const std::shared_ptr<engine::Object>& loaded) {
                StoryGuest* guest = self.Get();
                if (!guest || generation != guest->m_outfitGeneration) return;
                auto data = std::dynamic_pointer_cast<DynamicAssetData>(loaded);
                if (DynamicAsset* holder = guest->dressDynamicAssets[j].Get(); holder && data) {
                    // Named before the picture loads, so that the load finds the sprite it shows.
                    holder->assetData = data;
                    if (!data->sprites.empty() && data->sprites.front()) holder->SetSpriteName(data->sprites.front()->name);
                    holder->LoadTexture(true);
                }
                const outfit::Layers* layers = guest->spriteRendererDic.Get(Type::Dress);
                engine::SpriteRenderer* layer = layers && j < layers->size() ? (*layers)[j].Get() : nullptr;
                if (layer && data) {
                    const engine::Vector2 offset = data->trimInfo ? data->trimInfo->GetCenterOffset() : engine::Vector2();
                    // The shift starts from the stored origin, not the present position, so the
                    // offsets of successive dresses do not add up. An origin of (1, 2) and an
                    // offset of (50, -20) give (1.5, 1.8); z is kept as it is.
                    const engine::Vector3 origin = guest->DressOriginLocalPoses[j];
                    const float z = layer->transform()->localPosition().z;
                    layer->transform()->SetLocalPosition(
                        engine::Vector3(origin.x + offset.x / 100.0f, origin.y + offset.y / 100.0f, z));
                }
                // Loaded data of another kind leaves holder and layer as they were but still
                // counts, so the outfit can complete.
                guest->CountLoaded(generation);
            },
            [path](const engine::PromiseError& e) { LogLoadFailure(path, e.message()); });
}

void StoryGuest::CountLoaded(std::uint64_t generation) {
    if (generation != m_outfitGeneration) return;
    if (++m_loaded == m_needed) CompleteOutfit();
}

void StoryGuest::CompleteOutfit() {
    // A guest in WaitSet begins its slide inside this call. One that comes from None, back from
    // the dress scene, has no reaction to Setted and goes on to the status below, whose reactions
    // need Setted as the previous status.
    SetStoryGuestStatus(Status::Setted);
    GameDataManager* model = GameDataManager::Instance();
    if (model->IsEnterDressScene())
        SetStoryGuestStatus(model->IsOperatedStoryGuest() ? Status::Operated : Status::WaitOperate);
    // Both flags are used up here, so the next outfit follows the normal cycle.
    model->SetIsOperatedStoryGuest(false);
    model->SetIsEnterDressScene(false);
}

// ---------------------------------------------------------------- helpers

void StoryGuest::PlaceAt(const std::vector<engine::Vector3>& poses) {
    const auto i = static_cast<std::size_t>(screenSize);
    if (i < poses.size()) transform()->SetLocalPosition(poses[i]);
}

void StoryGuest::SetTouchable(bool on) {
    if (TouchEventTrigger* trigger = touchEventTrigger.Get()) trigger->SetEnabled(on);
}

void StoryGuest::PlaySound(const char* key) const {
    if (GameDataManager* model = GameDataManager::Instance(); model->CallLuaPlaySoundEffect)
        model->CallLuaPlaySoundEffect(key);
}

void StoryGuest::EmptyBubbleText() {
    SwitchObjectByLanguage* holder = DialogTxt.Get();
    engine::SceneObject* variant = holder ? holder->GetTargetLanguageObject(BUBBLE_TEXT) : nullptr;
    if (engine::Text* text = variant ? variant->GetComponent<engine::Text>() : nullptr) text->SetText("");
}

void StoryGuest::HideAnswerButtons(bool clearGraphics) {
    for (engine::Button* button : {DialogYesBtn.Get(), DialogNoBtn.Get()}) {
        if (!button) continue;
        button->gameObject()->SetActive(false);
        // With clearGraphics the graphic is made transparent as well, so a button activated again
        // stays unseen until its alpha is raised.
        if (engine::Graphic* graphic = clearGraphics ? button->targetGraphic.Get() : nullptr) {
            engine::Color c = graphic->color();
            c.a = 0;
            graphic->SetColor(c);
        }
    }
}

void StoryGuest::CloseDialog() {
    // Alpha hides the dialog but does not disable its buttons, hence the three calls below.
    if (engine::CanvasGroup* dialog = DialogCanvasGroup.Get()) dialog->SetAlpha(0);
    SetButtonInteractable(DialogFrameBtn, false);
    SetButtonInteractable(DialogNoBtn, false);
    SetButtonInteractable(DialogYesBtn, false);
}
