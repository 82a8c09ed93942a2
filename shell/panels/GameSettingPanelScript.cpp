/*
 * Runs the settings panel from its template's children to the effects of its taps. Awake matches
 * the children to fields through the table in Slots, labels them and puts click handlers on the
 * buttons found; Show stores the caller's URLs and callbacks and opens the panel. The handlers
 * read those members at the moment of the tap, and Tap gives them a common sequence of report,
 * sound, optional close and action. The listener's volume is the state behind the music icon.
 */
#include "shell/panels/GameSettingPanelScript.h"

#include <cmath>
#include <limits>
#include <map>

#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/G.h"
#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "shell/panels/PanelText.h"

using engine::Image;
using engine::Ref;
using engine::SceneObject;

namespace {

// Holds a pointer to member, not the field of one object, so a single static table serves each
// panel instance.
struct ButtonSlot {
    Ref<Image> GameSettingPanelScript::*field;
    const char* labelKey;
};

const std::map<std::string, ButtonSlot>& Slots() {
    // The keys must equal the child names in the templates exactly. A new button needs an entry
    // here for its field and label, and a line in RegisterTaps for its effect.
    static const std::map<std::string, ButtonSlot> slots = {
        {"home", {&GameSettingPanelScript::homeBtn, "HOME_NAME"}},
        {"music", {&GameSettingPanelScript::musicBtn, "MUSIC_NAME"}},
        {"follow", {&GameSettingPanelScript::followBtn, "FOLLOW_US"}},
        {"contactus", {&GameSettingPanelScript::contactBtn, "CONTACT_US"}},
        {"store", {&GameSettingPanelScript::storeBtn, "STORE_NAME"}},
        {"rateus", {&GameSettingPanelScript::rateUsBtn, "RATE_US"}},
        {"forparents", {&GameSettingPanelScript::forparentsBtn, "FOR_PARENTS"}},
        {"userterms", {&GameSettingPanelScript::usertermsBtn, "TERMS_USE"}},
        {"privacy", {&GameSettingPanelScript::privacyBtn, "PRIVACY_POLICE"}},
        {"show", {&GameSettingPanelScript::showBtn, "SHOW_NAME"}},
    };
    return slots;
}

// A missing parent or too large an index gives null, so callers can probe templates that lack a
// child. Just the upper bound is checked: index must not be negative.
SceneObject* ChildAt(SceneObject* parent, int index) {
    return parent && index < parent->childCount() ? parent->GetChild(index) : nullptr;
}

template <class T>
Ref<T> ComponentOf(SceneObject* o) {
    return Ref<T>(o ? o->GetComponent<T>() : nullptr);
}

void ShowSprite(Image* image, const char* path) {
    if (image) image->SetSprite(engine::Resources::Load<engine::Sprite>(path));
}

} // namespace

std::string GameSettingPanelScript::AwardUrl() { return G::MOREGAME_SERVER + AWARD_PATH; }

bool GameSettingPanelScript::IsListenerSilent() {
    // No float lies strictly between 0 and denorm_min, so this holds for a volume of exactly 0 and
    // not for a faint 0.001.
    return std::fabs(engine::AudioListener::volume()) < std::numeric_limits<float>::denorm_min();
}

void GameSettingPanelScript::Awake() {
    SceneObject* self = gameObject();
    // The layout is fixed by position: child 1 of the root holds the buttons and child 2 is the
    // mask. When one is absent its field stays unset.
    if (SceneObject* mask = ChildAt(self, 2)) maskLayer = ComponentOf<engine::RectTransform>(mask);
    SceneObject* body = ChildAt(self, 1);
    if (body) container = ComponentOf<engine::RectTransform>(body);
    if (!self->GetComponent<engine::AudioSource>()) self->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
    if (body)
        for (SceneObject* child : body->children()) BindChild(child);
    // Has to follow the binding, because a button whose Ref is still empty at this point gets no
    // handler.
    RegisterTaps();
}

void GameSettingPanelScript::BindChild(SceneObject* child) {
    const auto slot = Slots().find(child->name);
    // The close button stays out of the table: it is held as a Graphic instead of an Image and
    // gets no label.
    if (child->name == "closeBtn") {
        closeBtn = Ref<engine::Graphic>(child->GetComponent<engine::Graphic>());
        return;
    }
    if (slot == Slots().end()) return; // other children are left as they are
    if (SceneObject* labelObject = ChildAt(child, 1)) {
        if (engine::Text* label = labelObject->GetComponent<engine::Text>()) {
            PanelText::SetWord(label, slot->second.labelKey);
            label->SetColor(engine::Color(LABEL_GREY, LABEL_GREY, LABEL_GREY, 1.0f));
        }
    }
    // Set before the special cases below, since SetStoreLook reads storeBtn. A child without an
    // Image leaves the field empty and so gets no tap handler.
    this->*(slot->second.field) = ComponentOf<Image>(child);
    if (child->name == "music") {
        musicIcon = ComponentOf<Image>(ChildAt(child, 2));
        mMusicOn = engine::Resources::Load<engine::Sprite>(MUSIC_ON);
        mMusicOff = engine::Resources::Load<engine::Sprite>(MUSIC_OFF);
        // Comes after the icon and both sprites are in place. It picks by the current volume, so a
        // panel bound while the listener is silent starts with the off icon.
        SetMusicIcon();
    } else if (child->name == "follow") {
        followIcon = ComponentOf<Image>(ChildAt(child, 0));
        ShowSprite(followIcon.Get(), I18N::isChinese() ? FOLLOW_CHINESE : FOLLOW_OTHER);
    } else if (child->name == "store" && I18N::isChinese()) {
        SetStoreLook();
    }
}

void GameSettingPanelScript::RegisterTaps() {
    Ref<GameSettingPanelScript> self(this);
    auto on = [self](Ref<Image>& button, auto action, bool closes) {
        if (!button) return;
        // The handler keeps a Ref and resolves it at each click; when that yields none, the click
        // is dropped. The raw pointer captured for Tap is used just during that call.
        Extensions::OnUpClick(button->gameObject(), [self, action, closes](SceneObject* go, engine::PointerEventData&) {
            GameSettingPanelScript* panel = self.Get();
            if (!panel) return;
            panel->Tap(go->GetComponent<Image>(), [panel, action] { action(*panel); }, closes);
        }, true);
    };
    // The last argument tells Tap whether to close the panel; home leaves it open. Without a
    // stored callback the tap still reports the name and plays the sound.
    on(homeBtn, [](GameSettingPanelScript& p) { if (p.mOnClickHome) p.mOnClickHome(); }, false);
    on(musicBtn, [](GameSettingPanelScript& p) { p.SwitchSound(); }, false);
    on(followBtn, [](GameSettingPanelScript& p) { ZNUtils::OpenURL(p.mFollowUrl, false); }, false);
    on(contactBtn, [](GameSettingPanelScript& p) { ZNUtils::CallAction_Void(ZNUtils::ACTION_VOID_SENDMAIL, p.mContactUrl); },
       false);
    // In Chinese the store button is a plain logo, so it gets no tap handler even when a store
    // callback was given.
    if (!I18N::isChinese())
        on(storeBtn, [](GameSettingPanelScript& p) { if (p.mOnClickStore) p.mOnClickStore(); }, true);
    on(rateUsBtn, [](GameSettingPanelScript& p) { ZNUtils::PromptForRating("", "", p.mRateUsUrl, false); }, false);
    on(forparentsBtn, [](GameSettingPanelScript& p) { ZNUtils::OpenURL(p.mForParentsUrl, true); }, false);
    on(usertermsBtn, [](GameSettingPanelScript& p) { ZNUtils::OpenURL(p.mUserTermsUrl, true); }, false);
    on(privacyBtn, [](GameSettingPanelScript& p) { ZNUtils::OpenURL(p.mPrivacyUrl, true); }, false);
    on(showBtn, [](GameSettingPanelScript& p) { ZNUtils::ShowAwardDialog(p.mAppId, AwardUrl()); }, true);
    // The close click does not go through Tap: it plays its own sound and is not reported by
    // OnClickedBtn.
    if (engine::Graphic* close = closeBtn.Get()) {
        // The base start-up also closes on the click; the closing guard makes the second request a no-op.
        Extensions::OnUpClick(close->gameObject(), [self](SceneObject*, engine::PointerEventData&) {
            if (GameSettingPanelScript* panel = self.Get()) {
                panel->PlaySound("close");
                panel->Close(panel->mOrigin.Get());
            }
        }, true);
    }
}

// The shared path of the button taps. Listeners get the button's name, or an empty string when it
// has no Image. Closing is requested before the action runs, so the store and award actions start
// after Close has been called.
void GameSettingPanelScript::Tap(Image* button, const Action& action, bool closes) {
    OnClickedBtn.Invoke(button ? button->gameObject()->name : std::string());
    if (button) engine::Tweens::Kill(button);
    PlaySound("button");
    if (closes) Close(mOrigin.Get());
    action();
}

void GameSettingPanelScript::SwitchSound() {
    // The listener alone decides the direction and the mute is set to match, so the two agree
    // after a tap even if they differed before. A volume of 0.5 goes to 0 on the first tap and to
    // 1 on the second.
    if (IsListenerSilent()) {
        engine::AudioListener::SetVolume(1.0f);
        ZNSound2D::SetMute(false);
    } else {
        engine::AudioListener::SetVolume(0.0f);
        ZNSound2D::SetMute(true);
    }
    SetMusicIcon();
}

void GameSettingPanelScript::SetMusicIcon() {
    if (musicIcon) musicIcon->SetSprite(IsListenerSilent() ? mMusicOff : mMusicOn);
}

void GameSettingPanelScript::SetStoreLook() {
    Image* store = storeBtn.Get();
    if (!store) return;
    SceneObject* button = store->gameObject();
    // The Chinese look replaces the whole button: its children are hidden so that icon and label
    // do not cover the logo, and the native size is taken after the sprite is set because it
    // depends on that sprite.
    if (I18N::isChinese()) {
        for (SceneObject* child : button->children()) child->SetActive(false);
        ShowSprite(store, STORE_LOGO_CHINESE);
        store->SetNativeSize();
        return;
    }
    ShowSprite(ComponentOf<Image>(ChildAt(button, 0)).Get(), STORE_ICON);
    if (SceneObject* labelObject = ChildAt(button, 1))
        if (auto* label = labelObject->GetComponent<engine::Text>()) label->SetFontSize(STORE_LABEL_FONT_SIZE);
}

void GameSettingPanelScript::Show(bool, engine::Canvas* renderCanvas, const std::string& appId,
                                  const std::string& followUrl, const std::string& contactUrl,
                                  const std::string& rateUrl, const std::string& forParentsUrl,
                                  const std::string& userTermsUrl, const std::string& privacyUrl, Action onClickStore,
                                  Action onClickHome, IntAction, bool, engine::Transform* origin) {
    mRenderCanvas = Ref<engine::Canvas>(renderCanvas);
    // Kept because Tap and the close click hand it to Close later; GameSettingManager passes null.
    mOrigin = Ref<engine::Transform>(origin);
    mAppId = appId;
    mFollowUrl = followUrl;
    mContactUrl = contactUrl;
    mRateUsUrl = rateUrl;
    mForParentsUrl = forParentsUrl;
    mUserTermsUrl = userTermsUrl;
    mPrivacyUrl = privacyUrl;
    mOnClickStore = std::move(onClickStore);
    mOnClickHome = std::move(onClickHome);
    // Relies on Awake having bound storeBtn; without a store button it changes nothing. It runs
    // before Open so that the panel opens with its final look.
    SetStoreLook();
    Open(origin);
}

void GameSettingPanelScript::RegisterType() {
    engine::ComponentRegistry::Register<GameSettingPanelScript>("GameSettingPanelScript");
}

void GameSettingPanelScript::Bind(engine::lua::ClassBuilder<GameSettingPanelScript>& c) {
    c.Base<BasePanel>();
    c.Constructor([] {
        return engine::SceneObject::Create("GameSettingPanelScript")->AddComponent<GameSettingPanelScript>();
    });
    c.Method("Show", &GameSettingPanelScript::Show);
    // The strings are the names scripts use, so they have to stay the same even if a member is
    // renamed.
    c.Field("homeBtn", &GameSettingPanelScript::homeBtn);
    c.Field("musicBtn", &GameSettingPanelScript::musicBtn);
    c.Field("musicIcon", &GameSettingPanelScript::musicIcon);
    c.Field("followBtn", &GameSettingPanelScript::followBtn);
    c.Field("followIcon", &GameSettingPanelScript::followIcon);
    c.Field("contactBtn", &GameSettingPanelScript::contactBtn);
    c.Field("storeBtn", &GameSettingPanelScript::storeBtn);
    c.Field("rateUsBtn", &GameSettingPanelScript::rateUsBtn);
    c.Field("forparentsBtn", &GameSettingPanelScript::forparentsBtn);
    c.Field("usertermsBtn", &GameSettingPanelScript::usertermsBtn);
    c.Field("privacyBtn", &GameSettingPanelScript::privacyBtn);
    c.Field("showBtn", &GameSettingPanelScript::showBtn);
    c.Event("OnClickedBtn", &GameSettingPanelScript::OnClickedBtn);
}
