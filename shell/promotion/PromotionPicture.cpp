/*
 * Downloads a texture and puts it into a raw image, leaving quietly on any failure.
 */
#include "shell/promotion/PromotionPicture.h"

#include "engine/assets/Texture.h"
#include "engine/net/WebRequest.h"

engine::Routine LoadPromotionPicture(engine::Ref<engine::RawImage> target, std::string address,
                                     std::function<void()> onShown) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::GetTexture(address);
    request->SendWebRequest();
    {
        // The await takes over this copy, which leaves request usable for the code and texture
        // below.
        std::shared_ptr<engine::WebRequest> sent = request;
        co_await std::move(sent);
    }
    if (request->responseCode != 200) co_return;
    auto texture = std::dynamic_pointer_cast<engine::Texture>(request->Texture());
    // Resolved only after the download, because the image may have been destroyed meanwhile.
    engine::RawImage* image = target.Get();
    if (!texture || !image) co_return;
    image->SetTexture(texture);
    if (onShown) onShown();
}
