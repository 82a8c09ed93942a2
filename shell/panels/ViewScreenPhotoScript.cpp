/*
 * Shows a screenshot, passes it to the caller's show, save and share actions, and pays a share
 * reward through two stored preferences. Show clears the done flag while no share is recorded for
 * today, OnShareClicked records the date, and OnApplicationEnterForeground pays if that date is
 * today and the flag is not set. StartUp subscribes to the application's background and foreground
 * events, and OnDestroy drops them.
 */
#include "shell/panels/ViewScreenPhotoScript.h"

#include <algorithm>

#include "core/bridge/ZNApplication.h"
#include "core/config/G.h"
#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "shell/panels/IconTextButton.h"

namespace {

// Kept as a service of the runtime, so a replaced date source belongs to that runtime and not to
// the whole process.
struct DateSource {
    std::function<std::string()> today;
};

} // namespace

std::string ViewScreenPhotoScript::Today() {
    // With no runtime, or with no source set, the date falls through to G.
    if (engine::Runtime* rt = engine::Runtime::Current())
        if (auto& source = rt->Service<DateSource>().today) return source();
    return G::GetDateString();
}

void ViewScreenPhotoScript::SetDateSource(std::function<std::string()> source) {
    // Needs a current runtime, unlike Today. Setting an empty function brings back the date from
    // G.
    engine::Runtime::Get().Service<DateSource>().today = std::move(source);
}

engine::Vector2 ViewScreenPhotoScript::PhotoSize(float width, float height) {
    float shorter = std::min(width, height);
    // An empty picture gives a zero size and avoids a division by zero.
    if (!(shorter > 0)) return engine::Vector2(0, 0);
    // The target short side is 544, so a 1088 by 1920 picture gets scale 0.5 and becomes 544 by
    // 960.
    float scale = PHOTO_SHORT_SIDE / shorter;
    return engine::Vector2(width * scale, height * scale);
}

void ViewScreenPhotoScript::Show(std::shared_ptr<engine::Texture> showingPhoto, std::shared_ptr<engine::Texture> bubleGift,
                                 PhotoAction onShowClicked, PhotoAction onSaveClicked, PhotoAction onShareClicked,
                                 std::function<void()> onShareFinished, engine::Transform* tran) {
    mOnShowClicked = std::move(onShowClicked);
    mOnSaveClicked = std::move(onSaveClicked);
    mOnShareClicked = std::move(onShareClicked);
    mOnShareFinished = std::move(onShareFinished);
    mOrigin = engine::Ref<engine::Transform>(tran);
    // Kept for the button actions, which hand this same texture to their delegates.
    mShowingPhoto = showingPhoto;
    if (engine::RawImage* image = photo.Get()) {
        image->SetTexture(showingPhoto);
        if (showingPhoto)
            image->rectTransform()->SetSizeDelta(
                PhotoSize(static_cast<float>(showingPhoto->width()), static_cast<float>(showingPhoto->height())));
    }
    // A recorded date other than today means no share has been tapped today: the bubble is offered
    // and the done flag is reset, even when there is no bubble object. After a share today the
    // flag is left as it is, so reopening the panel cannot earn a second reward.
    if (engine::PlayerPrefs::GetString(SHARE_DATE_KEY) != Today()) {
        if (bubble) {
            bubble->gameObject()->SetActive(true);
            engine::Transform* holder = bubble->transform();
            // The gift picture is the bubble's first child; the count is checked before that child
            // is fetched.
            if (engine::RawImage* gift = holder->childCount() > 0 ? holder->GetChild(0)->gameObject()->GetComponent<engine::RawImage>() : nullptr) {
                gift->SetTexture(std::move(bubleGift));
                // The native size comes from the texture, so the texture has to be set first.
                gift->SetNativeSize();
            }
        }
        engine::PlayerPrefs::SetInt(SHARE_DONE_KEY, 0);
        engine::PlayerPrefs::Save();
    } else if (bubble) {
        bubble->gameObject()->SetActive(false);
    }
    Open(tran);
}

engine::Routine ViewScreenPhotoScript::StartUp() {
    // Without an application instance nothing is subscribed, so a return to the foreground does
    // not reach this panel.
    if (ZNApplication::AppInstance()) {
        // Earlier handlers are removed first; otherwise a second start would overwrite their ids
        // and leave them subscribed.
        Unsubscribe();
        engine::Ref<ViewScreenPhotoScript> self(this);
        m_backgroundHandler = ZNApplication::onApplicationDidEnterBackground().Add([self] {
            if (ViewScreenPhotoScript* panel = self.Get()) panel->OnApplicationEnterBackground();
        });
        m_foregroundHandler = ZNApplication::onApplicationWillEnterForeground().Add([self] {
            if (ViewScreenPhotoScript* panel = self.Get()) panel->OnApplicationEnterForeground();
        });
    }
    engine::Ref<ViewScreenPhotoScript> self(this);
    // Wraps a member function in a callback that does nothing once the panel is gone.
    auto action = [self](void (ViewScreenPhotoScript::*member)()) {
        return [self, member] {
            if (ViewScreenPhotoScript* panel = self.Get()) (panel->*member)();
        };
    };
    if (showBtn) showBtn->Set(nullptr, "SHOW_NAME", action(&ViewScreenPhotoScript::OnShowClicked), 0);
    if (saveBtn) saveBtn->Set(nullptr, "SAVE_PHOTO", action(&ViewScreenPhotoScript::OnSaveClicked), 0);
    if (shareBtn) shareBtn->Set(nullptr, "SHARE_PHOTO", action(&ViewScreenPhotoScript::OnShareClicked), 0);
    engine::Routine base = BasePanel::StartUp();
    co_await std::move(base);
}

void ViewScreenPhotoScript::OnShowClicked() {
    if (mOnShowClicked) mOnShowClicked(mShowingPhoto);
}

void ViewScreenPhotoScript::OnSaveClicked() {
    if (mOnSaveClicked) mOnSaveClicked(mShowingPhoto);
}

void ViewScreenPhotoScript::OnShareClicked() {
    if (!mOnShareClicked) return;
    // The date is saved before the delegate runs, since sharing may send the app to the background
    // and the check on return reads it.
    engine::PlayerPrefs::SetString(SHARE_DATE_KEY, Today());
    engine::PlayerPrefs::Save();
    mOnShareClicked(mShowingPhoto);
}

void ViewScreenPhotoScript::OnApplicationEnterForeground() {
    // Only a share tapped today earns the reward: a plain trip to the background and back pays nothing.
    if (!mOnShareFinished || engine::PlayerPrefs::GetInt(SHARE_DONE_KEY) == 1) return;
    // A share tapped before midnight with the return after it pays nothing, because the dates
    // differ.
    if (engine::PlayerPrefs::GetString(SHARE_DATE_KEY) != Today()) return;
    // The flag is saved before the callback, so another return to the foreground, even during the
    // callback, does not pay again.
    engine::PlayerPrefs::SetInt(SHARE_DONE_KEY, 1);
    engine::PlayerPrefs::Save();
    mOnShareFinished();
}

void ViewScreenPhotoScript::Unsubscribe() {
    ZNApplication::onApplicationDidEnterBackground().RemoveById(m_backgroundHandler);
    ZNApplication::onApplicationWillEnterForeground().RemoveById(m_foregroundHandler);
    // Zeroed so that a later call does not try to remove the old ids again.
    m_backgroundHandler = m_foregroundHandler = 0;
}

void ViewScreenPhotoScript::OnDestroy() { Unsubscribe(); }

void ViewScreenPhotoScript::RegisterType() {
    engine::ComponentRegistry::Register<ViewScreenPhotoScript>("ViewScreenPhotoScript");
}

void ViewScreenPhotoScript::Bind(engine::lua::ClassBuilder<ViewScreenPhotoScript>& c) {
    c.Base<BasePanel>();
    c.Method("Show", &ViewScreenPhotoScript::Show);
    c.Field("photo", &ViewScreenPhotoScript::photo);
    c.Field("showBtn", &ViewScreenPhotoScript::showBtn);
    c.Field("saveBtn", &ViewScreenPhotoScript::saveBtn);
    c.Field("shareBtn", &ViewScreenPhotoScript::shareBtn);
    c.Field("bubble", &ViewScreenPhotoScript::bubble);
    // Gives Lua the same preference keys, so scripts need not repeat the strings.
    c.Constant("SHARE_DATE_KEY", std::string(SHARE_DATE_KEY));
    c.Constant("SHARE_DONE_KEY", std::string(SHARE_DONE_KEY));
}
