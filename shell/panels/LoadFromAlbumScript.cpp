/*
 * Gives the album-or-camera panel its labels and its two click handlers. Show stores the caller's
 * actions, while StartUp sets up the texts and buttons and then hands over to the base start-up.
 * The two meet in the stored members, which the handlers read at the click.
 */
#include "shell/panels/LoadFromAlbumScript.h"

#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/panels/PanelText.h"

void LoadFromAlbumScript::Show(std::function<void()> onClickLoad, std::function<void()> onClickTake,
                               PictureSource onFinish, engine::Transform* tran) {
    mOnClickLoad = std::move(onClickLoad);
    mOnClickTake = std::move(onClickTake);
    mOnFinished = std::move(onFinish);
    mOrigin = engine::Ref<engine::Transform>(tran);
}

engine::Routine LoadFromAlbumScript::StartUp() {
    PanelText::SetWord(loadText.Get(), "LOAD_FROM_ALBUM");
    PanelText::SetWord(takeText.Get(), "TAKE_PHOTO");
    const bool chinese = I18N::isChinese();
    for (engine::Text* label : {loadText.Get(), takeText.Get()}) {
        if (!label) continue;
        label->SetAlignment(chinese ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleLeft);
        // Chinese labels are centred, set to size 36 and moved to x 60, y 0; in other languages
        // the authored size and position stay.
        if (chinese) {
            label->SetFontSize(CHINESE_FONT_SIZE);
            label->rectTransform()->SetAnchoredPosition(engine::Vector2(CHINESE_LABEL_X, 0));
        }
    }
    engine::Ref<LoadFromAlbumScript> self(this);
    // Takes a pointer to the member, not a copy of the action, so a click runs whatever Show
    // stored last. A missing button is skipped, and a click with no action does nothing.
    auto wire = [self](engine::Image* button, std::function<void()> LoadFromAlbumScript::*action) {
        if (!button) return;
        Extensions::OnUpClick(button->gameObject(), [self, action](engine::SceneObject*, engine::PointerEventData&) {
            if (LoadFromAlbumScript* panel = self.Get(); panel && panel->*action) (panel->*action)();
        }, true);
    };
    wire(loadBtn.Get(), &LoadFromAlbumScript::mOnClickLoad);
    wire(takeBtn.Get(), &LoadFromAlbumScript::mOnClickTake);
    // The base routine is awaited, so this one ends only after it has finished; labels and
    // handlers are ready before it is created.
    engine::Routine base = BasePanel::StartUp();
    co_await std::move(base);
}

void LoadFromAlbumScript::RegisterType() {
    engine::ComponentRegistry::Register<LoadFromAlbumScript>("LoadFromAlbumScript");
}

void LoadFromAlbumScript::Bind(engine::lua::ClassBuilder<LoadFromAlbumScript>& c) {
    c.Base<BasePanel>();
    c.Method("Show", &LoadFromAlbumScript::Show);
    c.Field("loadText", &LoadFromAlbumScript::loadText);
    c.Field("takeText", &LoadFromAlbumScript::takeText);
    c.Field("loadBtn", &LoadFromAlbumScript::loadBtn);
    c.Field("takeBtn", &LoadFromAlbumScript::takeBtn);
}
