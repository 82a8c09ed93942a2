/*
 * Brings the button's labels, icon, sprite and pulse into line with one ready flag. It keeps no
 * state of its own: what is on screen now is compared with what is wanted, so repeated calls with
 * the same flag change little.
 */
#include "shell/panels/VideoButtonLook.h"

#include <string>

#include "core/config/I18N.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/panels/PanelText.h"

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

} // namespace

void VideoButtonLook::Refresh(bool ready) const {
    PanelText::SetBold(waitingText, ready ? "" : I18N::Get(WAITING_KEY));
    PanelText::SetBold(offerText1, ready ? I18N::Get(OFFER1_KEY) : "");
    PanelText::SetBold(offerText2, ready ? I18N::Get(OFFER2_KEY) : "");
    if (ready) {
        if (offerText1) offerText1->SetColor(OFFER_COLOUR);
        if (offerText2) offerText2->SetColor(OFFER_COLOUR);
    } else if (waitingText) {
        waitingText->SetColor(WAITING_COLOUR);
    }

    if (videoIcon) {
        const bool chinese = I18N::isChinese();
        auto shown = videoIcon->texture();
        const std::string name = shown ? shown->name : "";
        const bool waitingIcon = Contains(name, WAITING_MARK);
        // The texture's name tells which picture is shown. It is replaced when its waiting mark
        // disagrees with ready or its language mark with the current language. Waiting in Chinese,
        // for example, loads "ClaimCoin/ads_s_cn".
        if (waitingIcon == ready || Contains(name, CHINESE_MARK) != chinese) {
            std::string path = std::string(ICON_PATH) + (ready ? "" : WAITING_MARK) + (chinese ? CHINESE_MARK : "");
            videoIcon->SetTexture(engine::Resources::Load<engine::Texture>(path));
        }
    }

    if (pulse) {
        // Pausing keeps the tween's progress, so the pulse resumes where it stopped.
        if (ready) pulse->Play();
        else pulse->Pause();
    }
    if (button) {
        auto sprite = engine::Resources::Load<engine::Sprite>(ready ? READY_SPRITE : WAITING_SPRITE);
        if (sprite != button->sprite()) button->SetSprite(std::move(sprite));
    }
}
