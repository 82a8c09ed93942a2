#pragma once
// The drawing state of one runtime: the active render target, the screen frame buffer (the size of
// engine::Screen), the immediate-mode state and the pool of temporary render textures. Without a runtime one
// process-wide context serves.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GLState.h"
#include "engine/render/PixelBuffer.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;
class RenderTexture;

class RenderContext {
public:
    static RenderContext& Current();

    RenderTexture* active() const { return m_active.Get(); }
    // Changing the target resets the immediate-mode viewport to the whole target.
    void SetActive(RenderTexture* texture);

    // The screen frame, resized (and cleared to black) when the screen size changed.
    PixelBuffer& screen();
    // The pixels drawing goes to now: the active texture's, or the screen frame.
    PixelBuffer& ActiveBuffer();

    GLState gl;

    struct Temporary {
        std::shared_ptr<RenderTexture> texture;
        bool inUse = false;
    };
    std::vector<Temporary> temporaries;

    // Composition bookkeeping (Compositor).
    uint64_t framesComposed = 0;
    uint64_t renderStamp = 0;
    int everyFrameHook = 0;
    Ref<Camera> currentCamera;
    bool rasterizerOnly = false; // Compositor::SetRasterizerOnly
    uint64_t quadsComposed = 0;  // quads drawn through pixman

private:
    Ref<RenderTexture> m_active;
    PixelBuffer m_screen;
};

} // namespace engine
