#pragma once
// The per-frame rebuild of one runtime's UI, run after the components' late updates and before drawing:
// layout passes for the elements that asked for one, then clipping and culling by masks, then the meshes
// and materials of dirty graphics. Also drives the colour and alpha fades of graphics.
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class Graphic;
class Runtime;

class CanvasUpdateRegistry {
public:
    CanvasUpdateRegistry() = default;
    ~CanvasUpdateRegistry();
    CanvasUpdateRegistry(const CanvasUpdateRegistry&) = delete;
    CanvasUpdateRegistry& operator=(const CanvasUpdateRegistry&) = delete;

    // The current runtime's registry (hooked into its frames); null without a runtime.
    static CanvasUpdateRegistry* Current();

    // The element must be a component implementing ICanvasElement; it is rebuilt once at the next update.
    void RegisterCanvasElementForLayoutRebuild(Component* element);
    void RegisterCanvasElementForGraphicRebuild(Component* element);
    void UnregisterCanvasElementForRebuild(Component* element);
    bool IsRebuildingLayout() const { return m_performingLayout; }
    bool IsRebuildingGraphics() const { return m_performingGraphics; }

    // Runs every pass now.
    void PerformUpdate();

    // Fades the graphic's canvas renderer colour to `to` over `duration` seconds; a new fade replaces the old.
    void StartFade(Graphic* graphic, const Color& from, const Color& to, float duration, bool ignoreTimeScale);
    void StopFade(Graphic* graphic);

private:
    struct Fade {
        Ref<Graphic> graphic;
        Color from, to;
        float duration = 0;
        float elapsed = 0;
        bool ignoreTimeScale = false;
    };
    void Attach(Runtime& runtime);
    void RunFades();
    void PerformClipping();

    std::vector<Ref<Component>> m_layoutQueue;
    std::vector<Ref<Component>> m_graphicQueue;
    std::vector<Fade> m_fades;
    bool m_performingLayout = false;
    bool m_performingGraphics = false;
    Runtime* m_runtime = nullptr;
    int m_lateHook = 0;
    int m_updateHook = 0;
};

} // namespace engine
