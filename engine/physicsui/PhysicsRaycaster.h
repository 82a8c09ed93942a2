#pragma once
// Lets the event system hit the 3D colliders a camera sees: put it on a camera's object (or anywhere, to use the
// main camera). Hits carry that camera as their event camera, so pointer records of presses on world objects
// know the camera that saw them (PointerEventData::pressEventCamera).
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Ray.h"
#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Camera;

class PhysicsRaycaster : public BaseRaycaster {
public:
    static void Bind(engine::lua::ClassBuilder<PhysicsRaycaster>& c);
    static constexpr int ALL_LAYERS = -1;

    // Layers whose colliders can be hit, besides the camera's own culling and event masks.
    int eventMask() const { return m_EventMask; }
    void SetEventMask(int mask) { m_EventMask = mask; }
    // The camera's culling mask and event mask and this raycaster's mask together.
    int finalEventMask() const;
    // The camera on this object, else the main camera.
    Component* eventCamera() const override;
    Camera* camera() const;
    float depth() const;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

    template <class V>
    void VisitFields(V& v) {
        v("m_EventMask", m_EventMask);
    }

protected:
    // The ray through the pointer and its length up to the far plane; false when the pointer is outside the
    // camera's viewport (or there is no camera).
    bool ComputeRayAndDistance(const PointerEventData& eventData, Ray& ray, float& distanceToClipPlane) const;
    // One hit as the event system sorts it.
    RaycastResult MakeResult(const PointerEventData& eventData, Camera* cam, const std::vector<RaycastResult>& list) const;

    int m_EventMask = ALL_LAYERS;
};

} // namespace engine
