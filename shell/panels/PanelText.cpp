#include "shell/panels/PanelText.h"

#include "core/config/I18N.h"
#include "engine/assets/Font.h"
#include "engine/ui/Text.h"

void PanelText::SetBold(engine::Text* label, const std::string& text) {
    if (!label) return;
    // Labels refreshed every frame are left alone while they already read so.
    if (label->text() != text) label->SetText(text);
    auto font = I18N::Font(true);
    if (font && font != label->font()) label->SetFont(std::move(font));
}

void PanelText::SetWord(engine::Text* label, const std::string& key) {
    if (label) SetBold(label, I18N::Get(key));
}
