/*
 * Keeps the list of playing camera textures and advances each one from a single early-update frame
 * hook. Textures join and leave through the shared list, which Tick copies before walking.
 */
#include "engine/render/WebCamFeedDriver.h"

#include <algorithm>

#include "engine/render/WebCamTexture.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

WebCamFeedDriver& WebCamFeedDriver::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        // No frame hook is attached to this one, so its textures advance only when Tick is called
        // directly.
        static WebCamFeedDriver detached;
        return detached;
    }
    WebCamFeedDriver& d = rt->Service<WebCamFeedDriver>();
    // The flag keeps repeated lookups from adding hooks, which would tick the feeds several times
    // a frame.
    if (!d.m_hooked) {
        d.m_hooked = true;
        WebCamFeedDriver* self = &d;
        rt->AddFrameHook(FramePhase::EarlyUpdate, [self] { self->Tick(); });
    }
    return d;
}

std::vector<WebCamDevice> WebCamFeedDriver::DefaultDevices() {
    return {WebCamDevice{"Camera 0 (rear)", false, WebCamKind::WideAngle, true},
            WebCamDevice{"Camera 1 (front)", true, WebCamKind::WideAngle, false}};
}

void WebCamFeedDriver::Add(WebCamTexture* texture) {
    if (std::find(m_playing->begin(), m_playing->end(), texture) == m_playing->end()) m_playing->push_back(texture);
}

void WebCamFeedDriver::Remove(WebCamTexture* texture) { std::erase(*m_playing, texture); }

void WebCamFeedDriver::Tick() {
    auto list = *m_playing; // a texture may stop while being fed
    double now = Time::realtimeSinceStartupAsDouble();
    int frame = Time::frameCount();
    // The copy may hold a texture that an earlier Advance removed or destroyed, so each pointer is
    // looked up in the live list before it is dereferenced.
    for (WebCamTexture* t : list)
        if (std::find(m_playing->begin(), m_playing->end(), t) != m_playing->end()) t->Advance(now, frame);
}

} // namespace engine
