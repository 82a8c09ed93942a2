#pragma once
// The screenshot viewer: the screenshot, its show, save and share buttons, and a gift bubble offered on the
// first opening of each day without a share. The share reward (mOnShareFinished) is paid once, on a return
// to the foreground after a share was tapped that same day.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "shell/panels/BasePanel.h"

class IconTextButton;

class ViewScreenPhotoScript : public BasePanel {
public:
    using PhotoAction = std::function<void(std::shared_ptr<engine::Texture>)>;
    static constexpr const char* SHARE_DATE_KEY = "share_date_key";
    static constexpr const char* SHARE_DONE_KEY = "share_done_key";
    // The screenshot's shorter side, in UI units: 0.68 × 800.
    static constexpr float PHOTO_SHORT_SIDE = 0.68f * 800.0f;

    engine::Ref<engine::RawImage> photo;
    engine::Ref<IconTextButton> showBtn;
    engine::Ref<IconTextButton> saveBtn;
    engine::Ref<IconTextButton> shareBtn;
    engine::Ref<engine::Image> bubble;
    PhotoAction mOnShowClicked;
    PhotoAction mOnSaveClicked;
    PhotoAction mOnShareClicked;
    std::function<void()> mOnShareFinished;
    std::shared_ptr<engine::Texture> mShowingPhoto;

    void Show(std::shared_ptr<engine::Texture> showingPhoto, std::shared_ptr<engine::Texture> bubleGift,
              PhotoAction onShowClicked, PhotoAction onSaveClicked, PhotoAction onShareClicked,
              std::function<void()> onShareFinished, engine::Transform* tran);

    // The button actions; one whose delegate is missing does nothing.
    void OnShowClicked();
    void OnSaveClicked();
    void OnShareClicked();
    void OnApplicationEnterBackground() {}
    void OnApplicationEnterForeground();

    // The size photo takes for a picture of that size: the shorter side PHOTO_SHORT_SIDE, the aspect kept.
    static engine::Vector2 PhotoSize(float width, float height);
    // Today's date text ("{0}-{1}-{2}"); G::GetDateString unless a run sets another source (tests).
    static std::string Today();
    static void SetDateSource(std::function<std::string()> source);

    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        BasePanel::VisitFields(v);
        v("photo", photo);
        v("showBtn", showBtn);
        v("saveBtn", saveBtn);
        v("shareBtn", shareBtn);
        v("bubble", bubble);
    }

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<ViewScreenPhotoScript>& c);

protected:
    engine::Routine StartUp() override;

private:
    void Unsubscribe();

    int m_backgroundHandler = 0;
    int m_foregroundHandler = 0;
};
