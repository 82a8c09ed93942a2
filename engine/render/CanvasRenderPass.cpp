/*
 * Turns UI canvases into sorted triangle draws and paints the overlay ones. Prepare has to run
 * first, since it places the canvases and brings layouts up to date before their meshes are read.
 * Collect then adds the canvases one camera sees to that camera's draw list, and DrawOverlays
 * builds and paints a list of its own over the finished screen. Both go through CollectCanvas,
 * which differs between them just in the clip matrix, viewport and distance it is given.
 */
#include "engine/render/CanvasRenderPass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/TextureSampler.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGraphics.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SortingLayer.h"

namespace engine {
namespace {

// Collect skips the roots this accepts and DrawOverlays takes them, so a canvas goes down one path
// or the other. A world canvas is refused even when it has no event camera.
bool IsOverlay(const Canvas* root) {
    return root->renderMode() != RenderMode::WorldSpace && root->eventCamera() == nullptr;
}

// A mask's own picture stays hidden unless it asks to be shown.
bool HiddenMaskGraphic(const Graphic* g) {
    const Mask* m = g->gameObject() ? g->gameObject()->GetComponent<Mask>() : nullptr;
    return m && m->MaskEnabled() && !m->showMaskGraphic();
}

// The clip rectangle (root canvas space) as whole pixels of the target.
RectInt ScissorOf(const Canvas* root, const Rect& clip, const Matrix4x4& worldToClip, const RectInt& viewport) {
    const Transform* space = root->transform();
    float xmin = Mathf::Infinity, ymin = Mathf::Infinity, xmax = Mathf::NegativeInfinity, ymax = Mathf::NegativeInfinity;
    // The two low bits of i pick the corner: 0 is (xMin, yMin), 1 is (xMax, yMin), 2 is (xMin,
    // yMax) and 3 is (xMax, yMax). All four are needed because a rotated canvas can put its
    // extremes on any of them; the result is the box around them.
    for (int i = 0; i < 4; ++i) {
        Vector3 local((i & 1) ? clip.xMax() : clip.xMin(), (i & 2) ? clip.yMax() : clip.yMin(), 0);
        Vector3 world = space ? space->TransformPoint(local) : local;
        Vector4 c = worldToClip * Vector4(world.x, world.y, world.z, 1.0f);
        // Keeps the divisions below away from zero when a corner lies in the plane of the eye.
        float w = std::fabs(c.w) > 1e-12f ? c.w : 1e-12f;
        // Clip -1..1 becomes viewport pixels: with x 100 and width 800, a corner at clip 0 lands
        // on 100 + 0.5 * 800 = 500.
        float px = viewport.x + (c.x / w + 1.0f) * 0.5f * viewport.width;
        float py = viewport.y + (c.y / w + 1.0f) * 0.5f * viewport.height;
        xmin = std::min(xmin, px);
        ymin = std::min(ymin, py);
        xmax = std::max(xmax, px);
        ymax = std::max(ymax, py);
    }
    // Edges are rounded, not sizes: 10.4 to 20.6 becomes 10 to 21, a width of 11.
    int x0 = static_cast<int>(std::lround(xmin)), y0 = static_cast<int>(std::lround(ymin));
    int x1 = static_cast<int>(std::lround(xmax)), y1 = static_cast<int>(std::lround(ymax));
    return RectInt(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// The graphics of one root canvas as sorted draws; positions in world space.
void CollectCanvas(Canvas* root, const Matrix4x4& worldToClip, const RectInt& viewport, float distance,
                   std::vector<SortedDraw>& out, int& sequence) {
    for (const CanvasGraphicEntry& e : CanvasGraphics::Collect(root)) {
        Graphic* g = e.graphic;
        // Hidden graphics leave before the rebuild, so no mesh is made for something that won't be
        // drawn.
        if (!g || !g->isActiveAndEnabled() || e.outsideClip || HiddenMaskGraphic(g)) continue;
        // Must come before the canvas renderer's vertices and indices are read, or a changed
        // graphic would be drawn with its old mesh.
        g->RebuildIfDirty();
        const CanvasRenderer& cr = g->canvasRenderer();
        if (cr.cull || cr.indices().empty() || cr.vertices().empty()) continue;
        Transform* t = g->transform();
        if (!t) continue;
        Matrix4x4 m = t->localToWorldMatrix();
        Color tint = cr.GetColor();
        // The inherited alpha replaces the renderer colour's own alpha; it isn't multiplied with
        // it.
        tint.a = g->inheritedAlpha();
        SortedDraw d;
        d.layerValue = SortingLayer::GetLayerValueFromID(e.sortingLayerID);
        d.order = e.sortingOrder;
        d.distance = distance;
        // The counter belongs to the caller and runs on across canvases; graphics skipped above
        // use up no number.
        d.sequence = sequence++;
        d.batch.vertices.reserve(cr.vertices().size());
        for (const UIVertex& v : cr.vertices())
            d.batch.vertices.push_back({m.MultiplyPoint3x4(v.position), v.uv0, TextureSampler::ToColor(v.color) * tint});
        d.batch.indices = cr.indices();
        // What the canvas renderer carries wins, and the graphic's own material and texture fill
        // the gaps.
        d.batch.material = cr.material ? cr.material : g->materialForRendering();
        d.batch.mainTexture = cr.texture ? cr.texture : g->mainTexture();
        // The collected entry's clip takes precedence; the renderer's rectangle counts just when
        // the entry has none.
        if (e.clipped || cr.hasRectClipping()) {
            d.hasScissor = true;
            d.scissor = ScissorOf(root, e.clipped ? e.clipRect : cr.clipRect(), worldToClip, viewport);
        }
        out.push_back(std::move(d));
    }
}

std::vector<Canvas*> RootCanvases() {
    CanvasRegistry* reg = CanvasRegistry::Existing();
    return reg ? reg->rootCanvases() : std::vector<Canvas*>();
}

} // namespace

void CanvasRenderPass::Prepare() {
    CanvasRegistry* reg = CanvasRegistry::Existing();
    if (!reg || reg->canvases().empty()) return;
    // Canvases are placed first because the layouts and graphics updated next depend on their
    // size.
    reg->UpdateAll();
    if (CanvasUpdateRegistry* updates = CanvasUpdateRegistry::Current()) updates->PerformUpdate();
}

void CanvasRenderPass::Collect(const Camera& camera, const RenderView& view, std::vector<SortedDraw>& out,
                               int& sequence) {
    for (Canvas* root : RootCanvases()) {
        if (!root->isActiveAndEnabled() || IsOverlay(root)) continue;
        float distance = 0;
        if (root->renderMode() == RenderMode::ScreenSpaceCamera) {
            // Compared by address, so a camera canvas goes into the picture of its own camera and
            // no other.
            if (root->eventCamera() != static_cast<const Component*>(&camera)) continue;
            distance = root->planeDistance;
        } else {
            SceneObject* o = root->gameObject();
            if (!o || !Camera::SeesLayer(camera.cullingMask, o->layer)) continue;
            Vector3 p = root->transform()->position();
            // One distance serves the whole canvas. For a view at the origin looking along (0, 0,
            // 1), a canvas at (3, 4, 12) is 12 away in an orthographic view and 13 in a
            // perspective one.
            distance = view.orthographic ? Vector3::Dot(p - view.position, view.forward) : Vector3::Distance(p, view.position);
        }
        CollectCanvas(root, view.worldToClip, view.viewport, distance, out, sequence);
    }
}

void CanvasRenderPass::DrawOverlays(PixelBuffer& screen) {
    if (screen.empty()) return;
    float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    // An overlay canvas's world units are screen pixels.
    Matrix4x4 toClip = Matrix4x4::Ortho(0, w, 0, h, -100000.0f, 100000.0f);
    RectInt viewport = screen.bounds();
    std::vector<SortedDraw> draws;
    int sequence = 0;
    for (Canvas* root : RootCanvases())
        if (root->isActiveAndEnabled() && IsOverlay(root)) CollectCanvas(root, toClip, viewport, 0, draws, sequence);
    // Overlays share distance 0, and the stable sort leaves draws that compare equal in the order
    // they were collected.
    std::stable_sort(draws.begin(), draws.end(), SortedDraw::Before);
    for (const SortedDraw& d : draws)
        ImmediateDraw::Triangles(screen, viewport, toClip, d.batch.vertices, d.batch.indices, d.batch.material.get(),
                                 d.batch.mainTexture.get(), nullptr, d.hasScissor ? &d.scissor : nullptr);
}

} // namespace engine
