/*
 * Composes camera pictures and the whole screen frame in software. RenderScreen clears the screen,
 * renders the active cameras in order through RenderOne and finishes with the overlays;
 * RenderCamera does the same preparation for a single camera. Draw holds the work for one picture:
 * callbacks, view, clear, gathering, sorting, triangles, then post-render callbacks. Script
 * callbacks run in the middle of this and may destroy objects, so cameras and renderers are held
 * by handle and looked up again before use. The state shared between calls, such as the render
 * stamp, current camera and screen buffer, lives in the RenderContext.
 */
#include "engine/render/Compositor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/CanvasRenderPass.h"
#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/QuadSourceCache.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/SortingLayer.h"

namespace engine {
namespace {

constexpr int EVERY_FRAME_ORDER = 1000000; // after every other late hook, the interface rebuild included

template <class F>
void ForCallbacks(SceneObject* o, F&& f) {
    if (!o) return;
    // The plain auto takes a copy, so the loop isn't disturbed when the object's own list changes.
    auto comps = o->components(); // a callback may add or remove components
    for (Component* c : comps)
        if (auto* cb = dynamic_cast<RenderCallbacks*>(c); cb && c->isActiveAndEnabled())
            Runtime::Guard("Render callback", [&] { f(*cb); });
}

// Both edges are rounded and the size taken from them, so cameras that share an edge meet without
// a gap: at 400.5 the left one ends at 401 and the right one starts there.
RectInt ViewportOf(const Camera& camera) {
    Rect r = camera.pixelRect();
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.xMax())), y1 = static_cast<int>(std::lround(r.yMax()));
    return RectInt(x0, y0, x1 - x0, y1 - y0);
}

RenderView ViewOf(const Camera& camera, const RectInt& viewport) {
    RenderView v;
    v.camera = &camera;
    v.orthographic = camera.orthographic;
    v.worldToCamera = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.worldToClip = v.projection * v.worldToCamera;
    // Position and axes come from the inverted view matrix, not the transform, so a
    // worldToCameraMatrix set by a script moves them too. Camera space looks down negative z,
    // hence the (0, 0, -1) below.
    Matrix4x4 toWorld = v.worldToCamera.Inverse();
    v.position = toWorld.MultiplyPoint3x4(Vector3::zero);
    v.forward = toWorld.MultiplyVector(Vector3(0, 0, -1)).Normalized();
    v.up = toWorld.MultiplyVector(Vector3::up).Normalized();
    v.right = toWorld.MultiplyVector(Vector3::right).Normalized();
    v.viewport = viewport;
    return v;
}

// False when every vertex lies outside one side of the view volume.
bool InView(const DrawBatch& batch, const Matrix4x4& worldToClip) {
    // One bit for each side of the view volume; a bit survives while all vertices so far lie
    // beyond that side. Codes 1, 9, 1 leave 1, so the batch is dropped; codes 1 and 2 leave 0, so
    // it is kept, although such a triangle may still miss the view. A batch without vertices
    // counts as out of view.
    unsigned outside = 0x3F;
    for (const DrawVertex& dv : batch.vertices) {
        Vector4 c = worldToClip * Vector4(dv.position.x, dv.position.y, dv.position.z, 1.0f);
        unsigned o = 0;
        if (c.x < -c.w) o |= 1;
        if (c.x > c.w) o |= 2;
        if (c.y < -c.w) o |= 4;
        if (c.y > c.w) o |= 8;
        if (c.z < -c.w) o |= 16;
        if (c.z > c.w) o |= 32;
        outside &= o;
        if (!outside) return true;
    }
    return false;
}

void Clear(const Camera& camera, PixelBuffer& target, const RectInt& viewport) {
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: target.Fill(viewport, Rasterizer::ToColor32(camera.backgroundColor)); break;
    // The pixels already there stay, which lets a later camera draw over an earlier one's picture.
    case CameraClearFlags::Depth:
    case CameraClearFlags::Nothing: break;
    }
}

void Draw(Camera& camera, PixelBuffer& target) {
    RenderContext& ctx = RenderContext::Current();
    RectInt viewport = ViewportOf(camera);
    // Leaves before the callbacks, so a camera without a visible area doesn't run its scripts'
    // render hooks.
    if (viewport.width <= 0 || viewport.height <= 0 || target.empty()) return;
    ForCallbacks(camera.gameObject(), [](RenderCallbacks& cb) { cb.OnPreCull(); });
    ForCallbacks(camera.gameObject(), [](RenderCallbacks& cb) { cb.OnPreRender(); });
    // Built after OnPreCull and OnPreRender, so a camera moved in them is drawn from its new
    // place. The viewport was measured before them and stays as it was.
    RenderView view = ViewOf(camera, viewport);
    Clear(camera, target, viewport);

    std::vector<SortedDraw> draws;
    int sequence = 0;
    std::vector<DrawBatch> batches;
    // Handles: a renderer's callbacks may destroy another renderer at once.
    std::vector<Ref<Renderer>> renderers;
    for (Renderer* r : SceneObject::FindObjectsOfType<Renderer>(false)) renderers.emplace_back(r);
    for (const Ref<Renderer>& handle : renderers) {
        Renderer* r = handle.Get();
        if (!r || !r->isActiveAndEnabled() || r->forceRenderingOff) continue;
        SceneObject* o = r->gameObject();
        if (!Camera::SeesLayer(camera.cullingMask, o->layer)) continue;
        ForCallbacks(o, [](RenderCallbacks& cb) { cb.OnWillRenderObject(); });
        // OnWillRenderObject may have destroyed this very renderer, so the handle is asked again
        // before r is used.
        if (!handle.Get()) continue;
        // The vector is reused between renderers; without the clear, the previous one's batches
        // would be drawn again.
        batches.clear();
        Runtime::Guard("Renderer", [&] { r->BuildDraws(view, batches); });
        if (batches.empty()) continue;
        // All batches of a renderer share the distance of its bounds' centre, so they sort as a
        // group by depth.
        Vector3 centre = r->bounds().center;
        float distance = view.orthographic ? Vector3::Dot(centre - view.position, view.forward)
                                           : Vector3::Distance(centre, view.position);
        int layerValue = SortingLayer::GetLayerValueFromID(r->sortingLayerID);
        bool seen = false;
        for (DrawBatch& b : batches) {
            if (!InView(b, view.worldToClip)) continue;
            seen = true;
            SortedDraw d;
            d.layerValue = layerValue;
            d.order = r->sortingOrder;
            d.distance = distance;
            d.sequence = sequence++;
            d.batch = std::move(b);
            draws.push_back(std::move(d));
        }
        // Marked once if at least one batch passed the view test. The cameras of one RenderScreen
        // call share a stamp.
        if (seen) r->MarkVisible(ctx.renderStamp);
    }
    // Canvas graphics carry on the renderers' sequence and join the same list, so the sort below
    // can put them between scene renderers.
    CanvasRenderPass::Collect(camera, view, draws, sequence);
    std::stable_sort(draws.begin(), draws.end(), SortedDraw::Before);
    for (const SortedDraw& d : draws)
        ImmediateDraw::Triangles(target, viewport, view.worldToClip, d.batch.vertices, d.batch.indices,
                                 d.batch.material.get(), d.batch.mainTexture.get(), nullptr,
                                 d.hasScissor ? &d.scissor : nullptr);

    // After-render drawing lands in the camera's picture.
    RenderTexture* previous = ctx.active();
    ctx.SetActive(camera.targetTexture.get());
    ForCallbacks(camera.gameObject(), [](RenderCallbacks& cb) { cb.OnPostRender(); });
    // Puts back the target that was active before, whatever OnPostRender left set.
    ctx.SetActive(previous);
}

void RenderOne(Camera& camera) {
    RenderContext& ctx = RenderContext::Current();
    // Kept because a callback may render another camera from inside this one; the outer camera is
    // current again afterwards.
    Ref<Camera> previous = ctx.currentCamera;
    ctx.currentCamera = Ref<Camera>(&camera);
    PixelBuffer& target = camera.targetTexture ? camera.targetTexture->buffer() : ctx.screen();
    Draw(camera, target);
    ctx.currentCamera = previous;
}

} // namespace

// The screen isn't wiped, overlays aren't drawn and framesComposed doesn't move; a camera without
// a target texture draws over the screen as it stands.
void Compositor::RenderCamera(Camera& camera) {
    RenderContext& ctx = RenderContext::Current();
    ++ctx.renderStamp;
    QuadSourceCache::Current().NextFrame(ctx.renderStamp);
    CanvasRenderPass::Prepare();
    RenderOne(camera);
}

void Compositor::RenderScreen() {
    RenderContext& ctx = RenderContext::Current();
    ++ctx.renderStamp;
    QuadSourceCache::Current().NextFrame(ctx.renderStamp);
    CanvasRenderPass::Prepare();
    PixelBuffer& screen = ctx.screen();
    // Areas no camera covers stay black, and a camera that clears nothing starts from black, not
    // from the last frame.
    screen.Fill(Color32(0, 0, 0, 255));
    std::vector<Ref<Camera>> cameras;
    for (Camera* c : Camera::allCameras()) cameras.emplace_back(c);
    // A texture camera at depth 5 goes before a screen camera at depth -1; within each group the
    // lower depth is drawn first, and equal depths keep their order in allCameras.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at; // pictures that screen cameras may show come first
        return a->depth() < b->depth();
    });
    // A camera's callbacks may destroy another camera, hence the handles.
    for (const Ref<Camera>& c : cameras)
        if (Camera* cam = c.Get(); cam && cam->isActiveAndEnabled()) RenderOne(*cam);
    CanvasRenderPass::DrawOverlays(ctx.screen());
    ++ctx.framesComposed;
}

const PixelBuffer& Compositor::screenFrame() { return RenderContext::Current().screen(); }

uint64_t Compositor::framesComposed() { return RenderContext::Current().framesComposed; }

void Compositor::SetRenderEveryFrame(bool on) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    RenderContext& ctx = rt->Service<RenderContext>();
    // A hook handle of 0 means off. Asking for the state already in force does nothing, so turning
    // it on twice can't add a second hook.
    if (on == (ctx.everyFrameHook != 0)) return;
    if (on) {
        ctx.everyFrameHook = rt->AddFrameHook(FramePhase::LateUpdate, [] { Compositor::RenderScreen(); }, EVERY_FRAME_ORDER);
    } else {
        rt->RemoveFrameHook(ctx.everyFrameHook);
        // Without this reset renderEveryFrame would still report true, and the next request to
        // turn it on would return early.
        ctx.everyFrameHook = 0;
    }
}

void Compositor::SetRasterizerOnly(bool on) { RenderContext::Current().rasterizerOnly = on; }

bool Compositor::rasterizerOnly() { return RenderContext::Current().rasterizerOnly; }

bool Compositor::renderEveryFrame() {
    Runtime* rt = Runtime::Current();
    return rt && rt->Service<RenderContext>().everyFrameHook != 0;
}

} // namespace engine
