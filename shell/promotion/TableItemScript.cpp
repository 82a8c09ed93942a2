/*
 * Fills one table row from a display model and exposes the row to Lua. Setup may run again on the
 * same row: it overwrites the texts and the picture and replaces the install action. Parts whose
 * reference is empty are skipped.
 */
#include "shell/promotion/TableItemScript.h"

#include "engine/lua/ClassBuilder.h"
#include "shell/promotion/BannerItemScript.h"

namespace MoreGame {

void TableItemScript::Setup(const DisplayModel& dm, std::int32_t) {
    if (engine::Button* button = installButton.Get()) {
        // Without the clear, a row filled twice would run both store openings on one tap.
        button->onClick.Clear();
        // The handler keeps its own copy of the address, since it runs after dm may be gone.
        button->onClick.Add([url = dm.launchUrl] { BannerItemScript::OpenStore(url); });
    }
    if (engine::RawImage* picture = icon.Get()) picture->SetTexture(dm.icon);
    if (engine::Text* t = appName.Get()) t->SetText(dm.appName);
    if (engine::Text* t = desc.Get()) t->SetText(dm.desc);
    if (engine::Text* t = buttonText.Get()) t->SetText(dm.buttonText);
}

void TableItemScript::Bind(engine::lua::ClassBuilder<TableItemScript>& c) {
    c.Base<engine::Component>();
    c.Field("icon", &TableItemScript::icon);
    c.Field("appName", &TableItemScript::appName);
    c.Field("desc", &TableItemScript::desc);
    c.Field("buttonText", &TableItemScript::buttonText);
    c.Field("installButton", &TableItemScript::installButton);
    c.Method("Setup", &TableItemScript::Setup);
}

} // namespace MoreGame
