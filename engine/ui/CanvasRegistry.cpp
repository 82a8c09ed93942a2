/*
 * Keeps the enabled canvases and scalers of a runtime and updates them once a frame. Current
 * creates the registry on demand and hooks UpdateAll into the early update, where scalers run
 * before placement because a root canvas's size depends on its scale factor. Entries are Refs,
 * checked before each use, and dead ones are dropped on the next Add or Remove of their kind.
 */
#include "engine/ui/CanvasRegistry.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Right after input, before anything of the frame looks at the layout.
constexpr int CANVAS_HOOK_ORDER = -900;
} // namespace

CanvasRegistry::~CanvasRegistry() {
    // The hook's lambda holds this pointer, so it must not outlive the registry.
    if (m_runtime && m_hookId) m_runtime->RemoveFrameHook(m_hookId);
}

CanvasRegistry* CanvasRegistry::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    CanvasRegistry& reg = rt->Service<CanvasRegistry>();
    reg.Attach(*rt);
    return &reg;
}

CanvasRegistry* CanvasRegistry::Existing() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<CanvasRegistry>() : nullptr;
}

void CanvasRegistry::Attach(Runtime& runtime) {
    // Current calls this every time; only the first call may add the hook, or UpdateAll would run
    // several times a frame.
    if (m_runtime) return;
    m_runtime = &runtime;
    m_hookId = runtime.AddFrameHook(FramePhase::EarlyUpdate, [this] { UpdateAll(); }, CANVAS_HOOK_ORDER);
}

void CanvasRegistry::Add(Canvas* canvas) {
    // Removing first prevents duplicates and moves a canvas that is enabled again to the end of
    // the enable order.
    Remove(canvas);
    m_canvases.emplace_back(canvas);
}
void CanvasRegistry::Remove(Canvas* canvas) {
    std::erase_if(m_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}
void CanvasRegistry::Add(CanvasScaler* scaler) {
    Remove(scaler);
    m_scalers.emplace_back(scaler);
}
void CanvasRegistry::Remove(CanvasScaler* scaler) {
    std::erase_if(m_scalers, [scaler](const Ref<CanvasScaler>& s) { return !s || s.Get() == scaler; });
}

std::vector<Canvas*> CanvasRegistry::canvases() const {
    std::vector<Canvas*> out;
    for (auto& c : m_canvases)
        if (Canvas* p = c.Get(); p && p->isActiveAndEnabled()) out.push_back(p);
    // Stability keeps enable order among equals: A with order 1, B with 0 and C with 1 come out as
    // B, A, C.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

std::vector<Canvas*> CanvasRegistry::rootCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases())
        if (c->isRootCanvas()) out.push_back(c);
    return out;
}

int CanvasRegistry::RenderOrderOf(const Canvas* canvas) const {
    auto roots = rootCanvases();
    auto it = std::find(roots.begin(), roots.end(), canvas);
    // A canvas that is not an enabled root answers 0, the same as the first root.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void CanvasRegistry::UpdateAll() {
    // Iterating over a copy lets scalers be added or removed while one of them runs.
    std::vector<Ref<CanvasScaler>> scalers = m_scalers;
    for (auto& s : scalers)
        if (CanvasScaler* p = s.Get(); p && p->isActiveAndEnabled()) Runtime::Guard("Canvas scaler", [p] { p->Handle(); });
    for (Canvas* c : rootCanvases()) {
        Runtime::Guard("Canvas placement", [c] {
            c->UpdatePlacement();
            if (RectTransform* rt = c->rectTransform()) rt->ForceUpdateRectTransforms();
        });
    }
}

} // namespace engine
