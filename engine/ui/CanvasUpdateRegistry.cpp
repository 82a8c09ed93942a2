/*
 * Collects rebuild requests from UI elements and carries them out once a frame, late in the frame,
 * and also runs colour fades in the update phase. PerformUpdate goes through layout, then
 * clipping, then graphics, because clip tests need final rects and graphics are built last. Each
 * queue is swapped into a local list before its passes, and a flag for each phase turns away new
 * requests of the same kind meanwhile.
 */
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGraphics.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

namespace {
// After the components' late updates, before the renderer's hooks (order 0).
constexpr int REBUILD_HOOK_ORDER = -100;

// Counts the ancestors of the component's object: 0 for a top-level object, and also for a
// component without an object.
int ParentCount(Component* c) {
    int n = 0;
    for (SceneObject* o = c->gameObject() ? c->gameObject()->parent() : nullptr; o; o = o->parent()) ++n;
    return n;
}

void AddUnique(std::vector<Ref<Component>>& queue, Component* c) {
    for (auto& r : queue)
        if (r.Get() == c) return;
    queue.emplace_back(c);
}
} // namespace

CanvasUpdateRegistry::~CanvasUpdateRegistry() {
    // Both hooks hold this pointer and must go before the registry does.
    if (m_runtime) {
        if (m_lateHook) m_runtime->RemoveFrameHook(m_lateHook);
        if (m_updateHook) m_runtime->RemoveFrameHook(m_updateHook);
    }
}

CanvasUpdateRegistry* CanvasUpdateRegistry::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    auto& reg = rt->Service<CanvasUpdateRegistry>();
    reg.Attach(*rt);
    return &reg;
}

void CanvasUpdateRegistry::Attach(Runtime& runtime) {
    if (m_runtime) return;
    m_runtime = &runtime;
    m_lateHook = runtime.AddFrameHook(FramePhase::LateUpdate, [this] { PerformUpdate(); }, REBUILD_HOOK_ORDER);
    m_updateHook = runtime.AddFrameHook(FramePhase::Update, [this] { RunFades(); });
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Component* element) {
    // A layout request made while layout runs is dropped, not postponed. One made during the
    // graphics phase stays queued for the next frame.
    if (!element || !dynamic_cast<ICanvasElement*>(element) || m_performingLayout) return;
    AddUnique(m_layoutQueue, element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(Component* element) {
    // Requests raised during layout or clipping are still served in the same update, because this
    // queue is taken only after both.
    if (!element || !dynamic_cast<ICanvasElement*>(element) || m_performingGraphics) return;
    AddUnique(m_graphicQueue, element);
}

void CanvasUpdateRegistry::UnregisterCanvasElementForRebuild(Component* element) {
    // This touches only waiting requests; a pass already running works from its own list.
    std::erase_if(m_layoutQueue, [element](const Ref<Component>& r) { return r.Get() == element; });
    std::erase_if(m_graphicQueue, [element](const Ref<Component>& r) { return r.Get() == element; });
}

void CanvasUpdateRegistry::PerformUpdate() {
    m_performingLayout = true;
    // Runs with the layout flag already set, so layout requests it triggers are refused too.
    Runtime::Guard("Automatic layout", [] { LayoutRebuilder::RebuildAll(); });
    std::vector<Ref<Component>> layout;
    layout.swap(m_layoutQueue);
    // Parents are rebuilt before their children, since a child's layout may depend on its parent's
    // size. Dead references sort as depth 0 and are skipped later.
    std::stable_sort(layout.begin(), layout.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        return (a ? ParentCount(a.Get()) : 0) < (b ? ParentCount(b.Get()) : 0);
    });
    // The pass is the outer loop, so every element finishes one pass before any element starts the
    // next.
    for (int pass = 0; pass <= static_cast<int>(CanvasUpdate::PostLayout); ++pass)
        for (auto& r : layout)
            if (Component* c = r.Get(); c && c->isActiveAndEnabled())
                Runtime::Guard("Layout rebuild", [c, pass] { dynamic_cast<ICanvasElement*>(c)->Rebuild(static_cast<CanvasUpdate>(pass)); });
    // Completion is reported even to an element that was disabled during the passes, as long as it
    // still exists.
    for (auto& r : layout)
        if (Component* c = r.Get()) Runtime::Guard("Layout rebuild", [c] { dynamic_cast<ICanvasElement*>(c)->LayoutComplete(); });
    m_performingLayout = false;

    PerformClipping();

    m_performingGraphics = true;
    std::vector<Ref<Component>> graphics;
    graphics.swap(m_graphicQueue);
    // MaxUpdateValue is an exclusive end marker, whereas PostLayout above is itself a pass to run.
    for (int pass = static_cast<int>(CanvasUpdate::PreRender); pass < static_cast<int>(CanvasUpdate::MaxUpdateValue); ++pass)
        for (auto& r : graphics)
            if (Component* c = r.Get(); c && c->isActiveAndEnabled())
                Runtime::Guard("Graphic rebuild", [c, pass] { dynamic_cast<ICanvasElement*>(c)->Rebuild(static_cast<CanvasUpdate>(pass)); });
    for (auto& r : graphics)
        if (Component* c = r.Get()) Runtime::Guard("Graphic rebuild", [c] { dynamic_cast<ICanvasElement*>(c)->GraphicUpdateComplete(); });
    m_performingGraphics = false;
}

void CanvasUpdateRegistry::PerformClipping() {
    CanvasRegistry* canvases = CanvasRegistry::Existing();
    if (!canvases) return;
    for (Canvas* root : canvases->rootCanvases()) {
        for (const CanvasGraphicEntry& e : CanvasGraphics::Collect(root)) {
            // Depth goes to every collected graphic, even one outside its clip rect; only maskable
            // graphics also receive the clip.
            e.graphic->canvasRenderer().absoluteDepth = e.depth;
            if (auto* mg = dynamic_cast<MaskableGraphic*>(e.graphic)) mg->SetClipping(e.clipped, e.clipRect, e.outsideClip);
        }
    }
}

void CanvasUpdateRegistry::StartFade(Graphic* graphic, const Color& from, const Color& to, float duration,
                                     bool ignoreTimeScale) {
    // A graphic has at most one fade, so a new one replaces the old. The renderer's colour first
    // changes at the next RunFades.
    StopFade(graphic);
    m_fades.push_back({Ref<Graphic>(graphic), from, to, duration, 0.0f, ignoreTimeScale});
}

void CanvasUpdateRegistry::StopFade(Graphic* graphic) {
    // Also clears out fades whose graphic no longer exists.
    std::erase_if(m_fades, [graphic](const Fade& f) { return !f.graphic || f.graphic.Get() == graphic; });
}

void CanvasUpdateRegistry::RunFades() {
    if (m_fades.empty() || !m_runtime) return;
    const TimeState& t = m_runtime->time();
    // Setting a renderer colour calls nothing back, so the list cannot change while it runs.
    for (auto& f : m_fades) {
        Graphic* g = f.graphic.Get();
        if (!g) continue;
        f.elapsed += f.ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime;
        // After 0.1 of a 0.5 second fade k is 0.2. A duration of zero or less jumps straight to
        // the target colour.
        float k = f.duration > 0 ? std::min(1.0f, f.elapsed / f.duration) : 1.0f;
        g->canvasRenderer().SetColor(Color::Lerp(f.from, f.to, k));
    }
    // Finished fades go only after their colour was set with k at 1, so a fade does not stop short
    // of its target.
    std::erase_if(m_fades, [](const Fade& f) { return !f.graphic || f.elapsed >= f.duration; });
}

} // namespace engine
