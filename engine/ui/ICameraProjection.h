#pragma once
// What the UI needs of a camera: conversions between screen pixels and the world, and its draw order.
// A camera component implements this interface; the UI holds cameras as plain component handles so that it
// does not depend on the renderer.
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class ICameraProjection {
public:
    virtual ~ICameraProjection() = default;
    // Screen points are pixels from the bottom left; z is the distance in front of the camera.
    virtual Vector3 WorldToScreenPoint(const Vector3& world) const = 0;
    virtual Vector3 ScreenToWorldPoint(const Vector3& screen) const = 0;
    virtual Ray ScreenPointToRay(const Vector2& screen) const = 0;
    // Cameras with a higher depth draw later, on top.
    virtual float depth() const { return 0.0f; }
    virtual float farClipPlane() const { return 1000.0f; }

    // The projection of a camera component, or null when the component is none or is no camera.
    static const ICameraProjection* Of(const Component* camera) {
        return dynamic_cast<const ICameraProjection*>(camera);
    }
};

} // namespace engine
