#pragma once
// Components that also derive from this hear about rendering: the ones on a camera's object around that
// camera's render, the ones on a renderer's object before a camera draws that renderer.
namespace engine {

class RenderCallbacks {
public:
    virtual ~RenderCallbacks() = default;
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    // After the camera drew its scene; the active render target is the camera's target (none: the screen).
    virtual void OnPostRender() {}
    virtual void OnWillRenderObject() {}
};

} // namespace engine
