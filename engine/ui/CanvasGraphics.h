#pragma once
// The graphics of one root canvas in draw order, with the sorting and mask clipping that apply to each.
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Canvas;
class Graphic;

struct CanvasGraphicEntry {
    Graphic* graphic = nullptr;
    int depth = 0;            // draw position within the root canvas
    int sortingLayerID = 0;
    int sortingOrder = 0;
    Canvas* sortingCanvas = nullptr; // the root canvas or the nested canvas that overrides sorting
    bool clipped = false;     // under a mask or rect mask
    Rect clipRect;            // in the root canvas's local space
    bool outsideClip = false; // entirely outside the clip rect
};

class CanvasGraphics {
public:
    // Active, enabled graphics below the root canvas (nested canvases included), parents before children.
    // Without withCulling, outsideClip is left false (hit tests ask the masks themselves).
    static std::vector<CanvasGraphicEntry> Collect(Canvas* rootCanvas, bool withCulling = true);
    // A rect transform's world rect in the root canvas's local space (its axis-aligned bounds).
    static Rect RectInCanvas(const Canvas* rootCanvas, const class RectTransform* rect);
};

} // namespace engine
