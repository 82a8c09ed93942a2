#pragma once
// A view of the scene: orthographic or perspective, drawn into its target texture or the screen frame over its
// viewport rectangle, with conversions between world, viewport (0..1 over the viewport) and screen (pixels of
// the target) points. Camera space looks down -z as in the projection matrices; a point's z in viewport and
// screen coordinates is its distance in front of the camera along its forward axis.
#include <memory>
#include <optional>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/ui/ICameraProjection.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class RenderingPath { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredLighting = 2, DeferredShading = 3 };
// Flags for depthTextureMode.
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

class Camera : public Component, public ICameraProjection {
public:
    static void Bind(engine::lua::ClassBuilder<Camera>& c);
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f; // vertical, degrees
    int cullingMask = -1;
    int eventMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // There is no sky: Skybox clears to this colour as SolidColor does.
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f}; // normalised viewport of the target
    std::shared_ptr<RenderTexture> targetTexture;
    RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
    int depthTextureMode = 0; // DepthTextureMode flags; kept for callers, no depth texture is made
    bool allowHDR = false;
    bool allowMSAA = false;
    bool useOcclusionCulling = true;

    float nearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float value) { m_nearClipPlane = value; }
    float farClipPlane() const override { return m_farClipPlane; }
    void SetFarClipPlane(float value) { m_farClipPlane = value; }
    // Cameras draw in increasing depth.
    float depth() const override { return m_depth; }
    void SetDepth(float value) { m_depth = value; }

    // Width over height of the viewport in pixels, unless set.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();

    // The viewport in pixels of the target (the target texture, or the screen).
    Rect pixelRect() const;
    void SetPixelRect(const Rect& pixels);
    int pixelWidth() const;
    int pixelHeight() const;
    int targetWidth() const;
    int targetHeight() const;

    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix();
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix();
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const override;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const override;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point; z of the point is not used.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const override { return ScreenPointToRay(Vector3(screen.x, screen.y, 0)); }
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Whether a layer mask holds a scene object layer (0..31; others are in no mask).
    static bool SeesLayer(int mask, int layer) {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }

    // Draws this camera once, now, into its target or the screen frame.
    void Render();
    // Takes the other camera's settings (not its object's transform).
    void CopyFrom(const Camera& other);

    // The first enabled camera (in scene order) whose object is tagged "MainCamera"; none when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in scene order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The camera drawing now; none outside a render.
    static Camera* current();

    template <class V>
    void VisitFields(V& v) {
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", m_nearClipPlane);
        v("farClipPlane", m_farClipPlane);
        v("depth", m_depth);
        v("cullingMask", cullingMask);
        v("eventMask", eventMask);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("rect", rect);
        v("targetTexture", targetTexture);
        v("renderingPath", renderingPath);
        v("depthTextureMode", depthTextureMode);
        v("allowHDR", allowHDR);
        v("allowMSAA", allowMSAA);
        v("useOcclusionCulling", useOcclusionCulling);
    }

private:
    Rect ClampedRect() const;
    // Camera-space point (looking down -z) at the viewport point and forward distance.
    Vector3 ViewportToCameraSpace(float vx, float vy, float distance) const;

    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    float m_depth = 0.0f;
    std::optional<float> m_aspect;
    std::optional<Matrix4x4> m_projection;
    std::optional<Matrix4x4> m_worldToCamera;
};

} // namespace engine
