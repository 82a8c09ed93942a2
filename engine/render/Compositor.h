#pragma once
// Composes pictures in software. A camera draws into its target texture, or into the screen frame (an RGBA8
// picture the size of engine::Screen kept per runtime): it clears its viewport as its clear flags say, then
// draws the visible renderers on layers in its culling mask and the graphics of the canvases it sees, sorted
// by sorting layer value, sorting order and distance (farther first). A screen frame is composed from the
// cameras with target textures, then the screen cameras, each in depth order, then the overlay canvases.
#include <cstdint>

#include "engine/render/PixelBuffer.h"

namespace engine {

class Camera;

class Compositor {
public:
    // Composes the screen frame now.
    static void RenderScreen();
    // One camera, now, into its target or the screen frame.
    static void RenderCamera(Camera& camera);
    // The screen frame as last drawn (black and opaque before anything was).
    static const PixelBuffer& screenFrame();
    // How many screen frames have been composed in this runtime.
    static uint64_t framesComposed();

    // Composes a screen frame at the end of every frame's late pass (off by default: tests and the runner
    // compose when they want a picture).
    static void SetRenderEveryFrame(bool on);
    static bool renderEveryFrame();

    // Textured quads under an affine map (sprites, interface images, glyphs, blits, ...) are composed through
    // pixman, other triangles and custom kernels rasterised. With this on, for this runtime, the rasteriser
    // draws everything: the reference picture the quad path is held to.
    static void SetRasterizerOnly(bool on);
    static bool rasterizerOnly();
};

} // namespace engine
