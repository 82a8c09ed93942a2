/*
 * Fills an authored button with an icon, a label and a click action, each applied only when it is
 * given, and exposes the same call and the two fields to scripts.
 */
#include "shell/panels/IconTextButton.h"

#include "core/services/Extensions.h"
#include "engine/assets/Sprite.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/panels/PanelText.h"

void IconTextButton::Set(std::shared_ptr<engine::Sprite> iconSprite, const std::string& nameKey,
                         std::function<void()> onClick, int fontSize) {
    if (iconSprite && icon) icon->SetSprite(std::move(iconSprite));
    if (!nameKey.empty() && btnName) {
        PanelText::SetWord(btnName.Get(), nameKey);
        // The size counts only together with a key: an empty key with size 40 changes nothing.
        if (fontSize != 0) btnName->SetFontSize(fontSize);
    }
    // An empty std::function would throw when called, so no handler is registered for one.
    if (onClick)
        Extensions::OnUpClick(gameObject(),
                              [action = std::move(onClick)](engine::SceneObject*, engine::PointerEventData&) { action(); },
                              true);
}

void IconTextButton::RegisterType() { engine::ComponentRegistry::Register<IconTextButton>("IconTextButton"); }

void IconTextButton::Bind(engine::lua::ClassBuilder<IconTextButton>& c) {
    c.Base<engine::Component>();
    c.Field("btnName", &IconTextButton::btnName);
    c.Field("icon", &IconTextButton::icon);
    c.Method("Set", &IconTextButton::Set);
}
