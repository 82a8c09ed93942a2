#pragma once
// The UI's part of a frame: the graphics of camera canvases and world canvases go into the cameras that see
// them, sorted with the scene's renderers; overlay canvases are drawn over the composed screen last.
#include <vector>

#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderView.h"
#include "engine/render/SortedDraw.h"

namespace engine {

class Camera;

class CanvasRenderPass {
public:
    // Places the canvases and rebuilds dirty layouts and meshes, as before any drawing of a frame.
    static void Prepare();
    // Camera canvases whose camera this is and world canvases on a layer in its culling mask.
    static void Collect(const Camera& camera, const RenderView& view, std::vector<SortedDraw>& out, int& sequence);
    // Overlay canvases (and camera canvases without a camera), in sorting order, onto the screen frame.
    static void DrawOverlays(PixelBuffer& screen);
};

} // namespace engine
