/*
 * Binds one banner object to one app's data: Setup puts the picture on the raw image and makes the
 * button open the app's launch address through OpenStore. An item can be set up again with other
 * data.
 */
#include "shell/promotion/BannerItemScript.h"

#include "core/bridge/ZNUtils.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "shell/promotion/PromoteManager.h"

namespace MoreGame {

engine::RawImage* BannerItemScript::rawImage() {
    // A failed lookup leaves the Ref empty, so the next call searches again.
    if (!_rawImage) _rawImage = engine::Ref<engine::RawImage>(GetComponent<engine::RawImage>());
    return _rawImage.Get();
}

void BannerItemScript::OpenStore(const std::string& launchUrl) {
    // The click sound belongs to a running client; a tap does not start one.
    if (auto* client = engine::SceneObject::FindObjectOfType<PromoteManager>()) client->PlayClickSound();
    ZNUtils::OpenURL(launchUrl, false);
}

void BannerItemScript::Setup(const DisplayModel& dm, std::int32_t) {
    if (auto* button = GetComponent<engine::Button>()) {
        // Clearing first keeps a reused item from opening its previous address as well. It removes
        // listeners added elsewhere too. The address is captured by copy, so dm need not outlive
        // this call.
        button->onClick.Clear();
        button->onClick.Add([url = dm.launchUrl] { OpenStore(url); });
    }
    if (engine::RawImage* image = rawImage()) image->SetTexture(dm.banner);
}

void BannerItemScript::Bind(engine::lua::ClassBuilder<BannerItemScript>& c) {
    c.Base<engine::Component>();
    c.Method("Setup", &BannerItemScript::Setup);
}

} // namespace MoreGame
