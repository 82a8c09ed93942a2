#pragma once
// The canvases and canvas scalers of one runtime, in the order they were enabled. At the start of every
// frame (after input) the scalers set their canvases' scale, the root canvases follow the screen and the
// layouts below them are brought up to date.
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Canvas;
class CanvasScaler;
class Runtime;

class CanvasRegistry {
public:
    CanvasRegistry() = default;
    ~CanvasRegistry();
    CanvasRegistry(const CanvasRegistry&) = delete;
    CanvasRegistry& operator=(const CanvasRegistry&) = delete;

    // The current runtime's registry (hooked into its frames); null without a runtime.
    static CanvasRegistry* Current();
    // Without making one.
    static CanvasRegistry* Existing();

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(CanvasScaler* scaler);
    void Remove(CanvasScaler* scaler);

    // Enabled canvases, in the order they draw (sorting order, then enable order).
    std::vector<Canvas*> canvases() const;
    std::vector<Canvas*> rootCanvases() const;
    int RenderOrderOf(const Canvas* canvas) const;

    void UpdateAll();

private:
    void Attach(Runtime& runtime);

    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Ref<CanvasScaler>> m_scalers;
    Runtime* m_runtime = nullptr;
    int m_hookId = 0;
};

} // namespace engine
