/*
 * Decides which pixels drawing goes to: the active texture's if one is set, otherwise the screen
 * frame, matched to the screen size on each request.
 */
#include "engine/render/RenderContext.h"

#include "engine/render/RenderTexture.h"
#include "engine/runtime/RunState.h"
#include "engine/runtime/Screen.h"

namespace engine {

RenderContext& RenderContext::Current() { return RunState<RenderContext>(); }

void RenderContext::SetActive(RenderTexture* texture) {
    m_active = Ref<RenderTexture>(texture);
    gl.hasViewport = false;
}

PixelBuffer& RenderContext::screen() {
    int w = Screen::width(), h = Screen::height();
    // Changing either dimension loses the old frame; with the size unchanged its pixels stay.
    if (m_screen.width() != w || m_screen.height() != h) {
        m_screen.Resize(w, h);
        m_screen.Fill(Color32(0, 0, 0, 255)); // a screen with nothing drawn on it is black
    }
    return m_screen;
}

PixelBuffer& RenderContext::ActiveBuffer() {
    if (RenderTexture* rt = m_active.Get()) return rt->buffer();
    return screen();
}

} // namespace engine
