/*
 * Walks a root canvas's object tree depth first and lists its enabled graphics in draw order, each
 * with the sorting and clipping in force at its place in the tree. Collect seeds a State from the
 * root canvas and Visit passes it down by value, so a sorting override or a mask reaches the
 * objects below it but never a sibling. Only the depth counter is shared by reference, so its
 * numbers run on through the whole tree.
 */
#include "engine/ui/CanvasGraphics.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct State {
    int sortingLayerID = 0;
    int sortingOrder = 0;
    Canvas* sortingCanvas = nullptr;
    bool clipped = false;
    Rect clip;
};

// Rects that do not meet give a size of zero, never a negative one: x ranges 0 to 10 and 20 to 30
// give xmin 20 and xmax 20.
Rect Intersect(const Rect& a, const Rect& b) {
    float xmin = std::max(a.xMin(), b.xMin()), ymin = std::max(a.yMin(), b.yMin());
    float xmax = std::min(a.xMax(), b.xMax()), ymax = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(xmin, ymin, std::max(xmin, xmax), std::max(ymin, ymax));
}

void Visit(SceneObject* o, Canvas* root, State state, int& depth, std::vector<CanvasGraphicEntry>& out, bool culling) {
    if (!o->activeInHierarchy()) return;
    const auto& comps = o->components();
    // Overrides are read before the graphics, so they also apply to a graphic on the nested
    // canvas's own object.
    for (Component* c : comps)
        if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->enabled() && cv != root && cv->overrideSorting) {
            state.sortingCanvas = cv;
            state.sortingOrder = cv->sortingOrder();
            state.sortingLayerID = cv->sortingLayerID();
        }
    for (Component* c : comps) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (!g || !g->enabled()) continue;
        CanvasGraphicEntry e;
        e.graphic = g;
        e.depth = depth++;
        e.sortingLayerID = state.sortingLayerID;
        e.sortingOrder = state.sortingOrder;
        e.sortingCanvas = state.sortingCanvas;
        e.clipped = state.clipped;
        e.clipRect = state.clip;
        if (state.clipped && culling) {
            Rect r = CanvasGraphics::RectInCanvas(root, g->rectTransform());
            // An empty clip rect hides everything below it, whatever Overlaps answers for a rect
            // without area.
            e.outsideClip = !r.Overlaps(state.clip) || state.clip.width <= 0 || state.clip.height <= 0;
        }
        out.push_back(e);
    }
    // A mask clips what lies below it, not its own graphic.
    for (Component* c : comps) {
        Rect r;
        if (auto* m = dynamic_cast<Mask*>(c); m && m->MaskEnabled())
            r = CanvasGraphics::RectInCanvas(root, m->rectTransform());
        else if (auto* m2 = dynamic_cast<RectMask2D*>(c); m2 && m2->isActiveAndEnabled())
            r = m2->canvasRect();
        else
            continue;
        // Nested masks can only narrow the clip; several masks on one object are intersected in
        // the same way.
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
    }
    auto kids = o->children();
    for (SceneObject* child : kids) Visit(child, root, state, depth, out, culling);
}

} // namespace

std::vector<CanvasGraphicEntry> CanvasGraphics::Collect(Canvas* rootCanvas, bool withCulling) {
    std::vector<CanvasGraphicEntry> out;
    if (!rootCanvas || !rootCanvas->gameObject()) return out;
    State s;
    s.sortingCanvas = rootCanvas;
    s.sortingOrder = rootCanvas->sortingOrder();
    s.sortingLayerID = rootCanvas->sortingLayerID();
    int depth = 0;
    Visit(rootCanvas->gameObject(), rootCanvas, s, depth, out, withCulling);
    return out;
}

Rect CanvasGraphics::RectInCanvas(const Canvas* rootCanvas, const RectTransform* rect) {
    if (!rect) return Rect();
    auto corners = rect->GetWorldCorners();
    const Transform* space = rootCanvas ? rootCanvas->transform() : nullptr;
    // The infinities let the first corner set all four bounds. A 10 by 10 square turned by 45
    // degrees in the canvas plane yields bounds of about 14.1 by 14.1.
    float xmin = Mathf::Infinity, ymin = Mathf::Infinity, xmax = Mathf::NegativeInfinity, ymax = Mathf::NegativeInfinity;
    for (auto& c : corners) {
        Vector3 p = space ? space->InverseTransformPoint(c) : c;
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

} // namespace engine
