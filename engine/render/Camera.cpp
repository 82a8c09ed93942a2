/*
 * Works out a camera's matrices from its settings and its object's transform, and uses them to
 * carry points between world, viewport and screen. Going out, a point passes through the view
 * matrix, the projection and the perspective divide, then is scaled by the pixel rectangle; going
 * back, the inverses of the same matrices are used. Nothing derived is cached, so a changed field
 * takes effect at the next call. An aspect or matrix set explicitly replaces the computed one
 * until it is reset or CopyFrom overwrites it.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Compositor.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

float Camera::aspect() const {
    if (m_aspect) return *m_aspect;
    int h = pixelHeight();
    // Uses the rounded pixel size, so a 1920 by 1080 viewport gives about 1.78; one without height
    // gives 1 instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::SetAspect(float value) {
    if (std::isfinite(value) && value > 0) m_aspect = value;
}

void Camera::ResetAspect() { m_aspect.reset(); }

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

// Clamps the two corners rather than the size, so x -0.25 with width 1 yields x 0 and width 0.75.
// Non-finite edges become 0, and the stored rect stays as it was set.
Rect Camera::ClampedRect() const {
    auto unit = [](float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; };
    float x0 = unit(rect.x), y0 = unit(rect.y);
    float x1 = unit(rect.x + rect.width), y1 = unit(rect.y + rect.height);
    return Rect(x0, y0, Mathf::Max(0.0f, x1 - x0), Mathf::Max(0.0f, y1 - y0));
}

Rect Camera::pixelRect() const {
    Rect r = ClampedRect();
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    return Rect(r.x * w, r.y * h, r.width * w, r.height * h);
}

void Camera::SetPixelRect(const Rect& pixels) {
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    // Without a target size there is nothing to divide by, so rect keeps its old value.
    if (w <= 0 || h <= 0) return;
    rect = Rect(pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

Matrix4x4 Camera::projectionMatrix() const {
    if (m_projection) return *m_projection;
    float a = aspect();
    float n = m_nearClipPlane, f = m_farClipPlane;
    if (f == n) f = n + 0.01f; // a zero-depth frustum has no inverse
    if (orthographic) {
        // The size is half the height: 5 with aspect 2 spans -10..10 across and -5..5 up.
        float s = orthographicSize;
        return Matrix4x4::Ortho(-s * a, s * a, -s, s, n, f);
    }
    // A perspective needs an angle between 0 and 180 degrees and a near plane in front of the eye;
    // the fields themselves keep their values.
    float fov = Mathf::Clamp(fieldOfView, 1e-5f, 179.0f);
    return Matrix4x4::Perspective(fov, a, n > 0 ? n : 1e-5f, f);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) { m_projection = m; }
void Camera::ResetProjectionMatrix() { m_projection.reset(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (m_worldToCamera) return *m_worldToCamera;
    Transform* t = transform();
    if (!t) return Matrix4x4::Scale(Vector3(1, 1, -1));
    // The object's scale does not stretch the view; camera space flips z to look down -z.
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3(1, 1, -1)).Inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) { m_worldToCamera = m; }
void Camera::ResetWorldToCameraMatrix() { m_worldToCamera.reset(); }
Matrix4x4 Camera::cameraToWorldMatrix() const { return worldToCameraMatrix().Inverse(); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(c.x, c.y, c.z, 1.0f);
    float w = clip.w;
    // A perspective w is 0 in the plane of the eye; a tiny value of the same sign avoids dividing
    // by it. The returned z is the camera-space distance, not clip depth, and is negative behind
    // the camera.
    if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
    return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -c.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    Rect pr = pixelRect();
    float w = pr.width != 0 ? pr.width : 1.0f, h = pr.height != 0 ? pr.height : 1.0f;
    return Vector3((screen.x - pr.x) / w, (screen.y - pr.y) / h, screen.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    Rect pr = pixelRect();
    return Vector3(pr.x + viewport.x * pr.width, pr.y + viewport.y * pr.height, viewport.z);
}

// Unprojects the viewport point onto the near and far planes, then follows the line between them
// to the wanted depth, which serves orthographic and perspective alike. With planes at 0.3 and
// 1000, distance 10 gives t = -9.7 / -999.7, about 0.0097; t is not clamped, so depths outside the
// planes work too.
Vector3 Camera::ViewportToCameraSpace(float vx, float vy, float distance) const {
    Matrix4x4 inv = projectionMatrix().Inverse();
    float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
    Vector3 nearP = inv.MultiplyPoint(Vector3(nx, ny, -1.0f));
    Vector3 farP = inv.MultiplyPoint(Vector3(nx, ny, 1.0f));
    float dz = farP.z - nearP.z;
    if (std::fabs(dz) < 1e-12f) return Vector3(nearP.x, nearP.y, -distance);
    float t = (-distance - nearP.z) / dz;
    return Vector3::LerpUnclamped(nearP, farP, t);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToCameraSpace(viewport.x, viewport.y, viewport.z));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Matrix4x4 toWorld = cameraToWorldMatrix();
    Vector3 a = toWorld.MultiplyPoint3x4(ViewportToCameraSpace(viewport.x, viewport.y, m_nearClipPlane));
    Vector3 b = toWorld.MultiplyPoint3x4(ViewportToCameraSpace(viewport.x, viewport.y, m_farClipPlane));
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() { Compositor::RenderCamera(*this); }

// Overrides are copied even when empty, which clears this camera's own. The texture pointer is
// shared, so both cameras then have the same target.
void Camera::CopyFrom(const Camera& other) {
    orthographic = other.orthographic;
    orthographicSize = other.orthographicSize;
    fieldOfView = other.fieldOfView;
    m_nearClipPlane = other.m_nearClipPlane;
    m_farClipPlane = other.m_farClipPlane;
    m_depth = other.m_depth;
    cullingMask = other.cullingMask;
    eventMask = other.eventMask;
    clearFlags = other.clearFlags;
    backgroundColor = other.backgroundColor;
    rect = other.rect;
    targetTexture = other.targetTexture;
    renderingPath = other.renderingPath;
    depthTextureMode = other.depthTextureMode;
    allowHDR = other.allowHDR;
    allowMSAA = other.allowMSAA;
    useOcclusionCulling = other.useOcclusionCulling;
    m_aspect = other.m_aspect;
    m_projection = other.m_projection;
    m_worldToCamera = other.m_worldToCamera;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : SceneObject::FindObjectsOfType<Camera>(false))
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->CompareTag(MAIN_CAMERA_TAG)) return c;
    return nullptr;
}

Camera* Camera::current() { return RenderContext::Current().currentCamera.Get(); }

} // namespace engine
