#pragma once
// Runs the device-camera feeds of one runtime: every frame, before the components' updates, each playing
// texture gets its due picture.
#include <memory>
#include <vector>

#include "engine/render/WebCamDevice.h"

namespace engine {

class WebCamTexture;

class WebCamFeedDriver {
public:
    // The current runtime's driver (hooked into its frames on first use); one detached driver without a runtime.
    static WebCamFeedDriver& Current();

    std::vector<WebCamDevice> devices = DefaultDevices();
    static std::vector<WebCamDevice> DefaultDevices();

    void Add(WebCamTexture* texture);
    void Remove(WebCamTexture* texture);
    // Shared with the textures so that one destroyed while playing can take itself off.
    const std::shared_ptr<std::vector<WebCamTexture*>>& playing() const { return m_playing; }
    void Tick();

private:
    std::shared_ptr<std::vector<WebCamTexture*>> m_playing = std::make_shared<std::vector<WebCamTexture*>>();
    bool m_hooked = false;
};

} // namespace engine
