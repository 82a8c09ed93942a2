/*
 * Gives Lua scripts their view of Camera by registering its members with the class builder under
 * fixed script names. Plain data members go in as fields, while values that are computed or need
 * work on assignment go in as properties with a getter and, where writing is allowed, a setter.
 * Conversions, resets and rendering follow as methods, and the camera lists and the layer test as
 * statics. The names in quotes are what scripts type, so renaming one breaks scripts even though
 * the C++ still builds.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/render/Camera.h"

namespace engine {

void Camera::Bind(lua::ClassBuilder<Camera>& c) {
    c.Base<Component>();
    c.Property("enabled", &Camera::enabled, &Camera::SetEnabled);
    c.Field("orthographic", &Camera::orthographic);
    c.Field("orthographicSize", &Camera::orthographicSize);
    c.Field("fieldOfView", &Camera::fieldOfView);
    // The compositor reads this mask again for every renderer and world canvas it considers, so a
    // script's write counts from the next test on, even in the middle of a picture.
    c.Field("cullingMask", &Camera::cullingMask);
    c.Field("eventMask", &Camera::eventMask);
    c.Field("clearFlags", &Camera::clearFlags);
    c.Field("backgroundColor", &Camera::backgroundColor);
    c.Field("rect", &Camera::rect);
    c.Field("targetTexture", &Camera::targetTexture);
    c.Field("renderingPath", &Camera::renderingPath);
    c.Field("depthTextureMode", &Camera::depthTextureMode);
    c.Field("allowHDR", &Camera::allowHDR);
    c.Field("allowMSAA", &Camera::allowMSAA);
    c.Field("useOcclusionCulling", &Camera::useOcclusionCulling);
    c.Property("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane);
    c.Property("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane);
    c.Property("depth", &Camera::depth, &Camera::SetDepth);
    c.Property("aspect", &Camera::aspect, &Camera::SetAspect);
    c.Property("pixelRect", &Camera::pixelRect, &Camera::SetPixelRect);
    // With no setter given, the pixel sizes are for reading; scripts change them through rect,
    // pixelRect or the target.
    c.Property("pixelWidth", &Camera::pixelWidth);
    c.Property("pixelHeight", &Camera::pixelHeight);
    // The scaled sizes share the getters of the plain ones, so a camera 640 pixels wide reports
    // 640 under both names.
    c.Property("scaledPixelWidth", &Camera::pixelWidth);
    c.Property("scaledPixelHeight", &Camera::pixelHeight);
    c.Property("projectionMatrix", &Camera::projectionMatrix, &Camera::SetProjectionMatrix);
    c.Property("worldToCameraMatrix", &Camera::worldToCameraMatrix, &Camera::SetWorldToCameraMatrix);
    c.Property("cameraToWorldMatrix", &Camera::cameraToWorldMatrix);

    c.Method("ResetAspect", &Camera::ResetAspect);
    c.Method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix);
    c.Method("ResetWorldToCameraMatrix", &Camera::ResetWorldToCameraMatrix);
    c.Method("WorldToScreenPoint", &Camera::WorldToScreenPoint);
    c.Method("WorldToViewportPoint", &Camera::WorldToViewportPoint);
    c.Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint);
    c.Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint);
    c.Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint);
    c.Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint);
    // Two C++ overloads share one script name. The bare member pointer would be ambiguous, so
    // Overload picks each by its full signature, const included.
    c.Method("ScreenPointToRay", lua::Overload<Ray(const Vector3&) const>(&Camera::ScreenPointToRay));
    c.Method("ScreenPointToRay", lua::Overload<Ray(const Vector2&) const>(&Camera::ScreenPointToRay));
    c.Method("ViewportPointToRay", &Camera::ViewportPointToRay);
    c.Method("Render", &Camera::Render);
    c.Method("CopyFrom", &Camera::CopyFrom);

    c.StaticProperty("main", &Camera::main);
    c.StaticProperty("current", &Camera::current);
    c.StaticProperty("allCameras", &Camera::allCameras);
    c.StaticProperty("allCamerasCount", &Camera::allCamerasCount);
    c.Static("SeesLayer", &Camera::SeesLayer);
}

} // namespace engine
