/*
 * Checks how a camera maps points between world, viewport and screen, and which camera counts as
 * the main one. A table of projections feeds one parameterised test, which builds a camera for
 * each row and runs its pair of points through the conversions both ways and through a ray. The
 * remaining tests take ready cameras from a helper and look at aspect, matrices, near-plane rays
 * and camera lookup. Screen x and y are pixels counted from the lower left of the whole target,
 * and z is the distance in front of the camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/render/RenderTexture.h"

namespace {

using engine::Camera;
using engine::Quaternion;
using engine::Rect;
using engine::Vector3;
using namespace render_test;

// One row pairs a world point with its screen point, so it must hold in both directions.
struct ProjectionCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char* name;
    bool orthographic;
    // Half the view's height in world units when orthographic, otherwise the full vertical angle
    // in degrees.
    float sizeOrFov;
    Rect viewport;
    int targetWidth; // 0: the screen (200 x 100)
    int targetHeight;
    Vector3 cameraPosition;
    float cameraYaw;
    Vector3 world;
    // Counted from the target's corner, not the viewport's: the right-half case starts at x 100.
    Vector3 screen;
};

class CameraConversionTest : public ::testing::TestWithParam<ProjectionCase> {
protected:
    CameraConversionTest() : rt(SmallScreen(200, 100)) { engine::Log::SetConsoleEcho(false); }

    // Only the size field that fits the projection is set, and a target texture is attached only
    // for a positive width; otherwise the camera draws to the 200 x 100 screen.
    Camera* Make(const ProjectionCase& c) {
        auto* o = engine::SceneObject::Create("Camera");
        o->transform()->SetPosition(c.cameraPosition);
        o->transform()->SetRotation(Quaternion::Euler(0, c.cameraYaw, 0));
        auto* cam = o->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        if (c.orthographic) cam->orthographicSize = c.sizeOrFov;
        else cam->fieldOfView = c.sizeOrFov;
        cam->rect = c.viewport;
        if (c.targetWidth > 0) cam->targetTexture = std::make_shared<engine::RenderTexture>(c.targetWidth, c.targetHeight);
        return cam;
    }

    engine::Runtime rt;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_P(CameraConversionTest, WorldPointLandsOnItsScreenPixelAndComesBack) {
    const ProjectionCase& c = GetParam();
    Camera* cam = Make(c);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-3f);
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f);

    Rect pr = cam->pixelRect();
    // Worked out here independently of the camera. For the right-half case the pixel rectangle is
    // (100, 0, 100, 100), so screen (200, 50, 10) gives viewport (1, 0.5, 10); the depth is not
    // scaled.
    Vector3 viewport((c.screen.x - pr.x) / pr.width, (c.screen.y - pr.y) / pr.height, c.screen.z);
    ExpectNear(cam->WorldToViewportPoint(c.world), viewport, 1e-4f);
    ExpectNear(cam->ViewportToWorldPoint(viewport), c.world, 1e-3f);
    ExpectNear(cam->ViewportToScreenPoint(viewport), c.screen, 1e-3f);
    ExpectNear(cam->ScreenToViewportPoint(c.screen), viewport, 1e-4f);

    // The ray through the screen point passes through the world point.
    engine::Ray ray = cam->ScreenPointToRay(c.screen);
    Vector3 toPoint = c.world - ray.origin;
    // Removes the part of the offset that runs along the ray, leaving the distance from the point
    // to the line. This relies on the direction having length 1.
    Vector3 off = toPoint - ray.direction * Vector3::Dot(toPoint, ray.direction);
    EXPECT_LT(off.Magnitude(), 1e-3f);
    // The distance alone would also accept a point behind the origin.
    EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0.0f);
}

// PerspSide traced: at distance 20 a 90 degree view reaches 20 up and 40 sideways, so x is 100 +
// 10/40 * 100 = 125 and y is 50 - 5/20 * 50 = 37.5. In PerspLowerViewport the view is 200 x 50
// pixels, which puts its centre at (100, 25).
INSTANTIATE_TEST_SUITE_P(
    Projections, CameraConversionTest,
    ::testing::Values(
        // Orthographic size 5 on a 2:1 screen: 10 units either side, 5 up and down.
        ProjectionCase{"OrthoCentre", true, 5, Rect(0, 0, 1, 1), 0, 0, Vector3(0, 0, -10), 0, Vector3(0, 0, 0),
                       Vector3(100, 50, 10)},
        ProjectionCase{"OrthoCorner", true, 5, Rect(0, 0, 1, 1), 0, 0, Vector3(0, 0, -10), 0, Vector3(10, 5, 0),
                       Vector3(200, 100, 10)},
        ProjectionCase{"OrthoOffset", true, 5, Rect(0, 0, 1, 1), 0, 0, Vector3(0, 0, -10), 0, Vector3(-5, -2.5f, 3),
                       Vector3(50, 25, 13)},
        // The right half of the screen: a square viewport of 100 x 100 starting at x 100.
        ProjectionCase{"OrthoRightHalf", true, 5, Rect(0.5f, 0, 0.5f, 1), 0, 0, Vector3(0, 0, -10), 0,
                       Vector3(5, 0, 0), Vector3(200, 50, 10)},
        // A 64 x 32 target texture sets the pixels and the aspect, not the screen.
        ProjectionCase{"OrthoTarget", true, 1, Rect(0, 0, 1, 1), 64, 32, Vector3(0, 0, -10), 0, Vector3(2, 1, 0),
                       Vector3(64, 32, 10)},
        // 90 degrees vertical: at distance 10 the view is 20 high and 40 wide.
        ProjectionCase{"PerspCentre", false, 90, Rect(0, 0, 1, 1), 0, 0, Vector3(0, 0, 0), 0, Vector3(0, 0, 10),
                       Vector3(100, 50, 10)},
        ProjectionCase{"PerspTop", false, 90, Rect(0, 0, 1, 1), 0, 0, Vector3(0, 0, 0), 0, Vector3(0, 10, 10),
                       Vector3(100, 100, 10)},
        ProjectionCase{"PerspSide", false, 90, Rect(0, 0, 1, 1), 0, 0, Vector3(0, 0, 0), 0, Vector3(10, -5, 20),
                       Vector3(125, 37.5f, 20)},
        // Turned to look along +x: its right is -z.
        ProjectionCase{"PerspTurned", false, 90, Rect(0, 0, 1, 1), 0, 0, Vector3(0, 0, 0), 90, Vector3(10, 0, -10),
                       Vector3(150, 50, 10)},
        ProjectionCase{"PerspLowerViewport", false, 90, Rect(0, 0, 1, 0.5f), 0, 0, Vector3(0, 0, 0), 0,
                       Vector3(0, 0, 10), Vector3(100, 25, 10)}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

class CameraTest : public RenderTest {};

TEST_F(CameraTest, AspectAndPixelRectFollowTheViewportAndTarget) {
    Camera* cam = PixelCamera(40, 30);
    EXPECT_NEAR(cam->aspect(), 40.0f / 30.0f, 1e-6f);
    cam->rect = Rect(0.25f, 0.5f, 0.5f, 0.5f);
    Rect pr = cam->pixelRect();
    // 0.25 of 40 is 10 and 0.5 of 30 is 15; the size is 20 x 15.
    EXPECT_FLOAT_EQ(pr.x, 10);
    EXPECT_FLOAT_EQ(pr.y, 15);
    EXPECT_EQ(cam->pixelWidth(), 20);
    EXPECT_EQ(cam->pixelHeight(), 15);
    // A rectangle reaching past the target is cut at its edges.
    cam->rect = Rect(0.5f, -0.5f, 1.0f, 1.0f);
    // x runs from 0.5 to 1.5 and is cut at 1, y from -0.5 to 0.5 and is cut at 0, leaving half of
    // each side.
    EXPECT_EQ(cam->pixelWidth(), 20);
    EXPECT_EQ(cam->pixelHeight(), 15);
    cam->rect = Rect(0, 0, 1, 1);
    cam->targetTexture = std::make_shared<engine::RenderTexture>(16, 4);
    EXPECT_FLOAT_EQ(cam->aspect(), 4.0f);
    // A set aspect wins over the target's 16 / 4 until it is reset.
    cam->SetAspect(1.5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 4.0f);
}

TEST_F(CameraTest, MatricesLookDownMinusZAndInvertEachOther) {
    Camera* cam = PixelCamera(40, 30);
    cam->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    // An object's forward is +z while camera space looks along -z, so a point 7 ahead must come
    // out at z -7.
    engine::Matrix4x4 w2c = cam->worldToCameraMatrix();
    Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 7.0f;
    ExpectNear(w2c.MultiplyPoint3x4(ahead), Vector3(0, 0, -7), 1e-4f);
    ExpectNear(cam->cameraToWorldMatrix().MultiplyPoint3x4(Vector3(0, 0, -7)), ahead, 1e-4f);
    // The object's scale does not stretch the view.
    cam->transform()->SetLocalScale(Vector3(3, 3, 3));
    // With the scale of 3 included, the depth would come out as a third of 7.
    ExpectNear(cam->worldToCameraMatrix().MultiplyPoint3x4(ahead), Vector3(0, 0, -7), 1e-4f);
}

TEST_F(CameraTest, ScreenRayStartsOnTheNearPlane) {
    Camera* persp = PixelCamera(40, 30);
    persp->orthographic = false;
    // The helper places its camera elsewhere. From the origin, the ray through the centre pixel
    // (20, 15) runs straight along +z.
    persp->transform()->SetPosition(Vector3::zero);
    engine::Ray r = persp->ScreenPointToRay(Vector3(20, 15, 0));
    ExpectNear(r.origin, Vector3(0, 0, persp->nearClipPlane()), 1e-4f);
    ExpectNear(r.direction, Vector3(0, 0, 1), 1e-5f);

    Camera* ortho = PixelCamera(40, 30);
    engine::Ray o = ortho->ScreenPointToRay(Vector3(5, 6, 0));
    // Orthographic rays are parallel: the pixel moves the origin, not the direction. The helper's
    // camera stands at z -10.
    ExpectNear(o.origin, Vector3(5, 6, -10 + ortho->nearClipPlane()), 1e-3f);
    ExpectNear(o.direction, Vector3(0, 0, 1), 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* untagged = engine::SceneObject::Create("Side")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    // The helper tags its cameras as main, so the earlier of the two is found although an untagged
    // one was created before them.
    Camera* first = PixelCamera(40, 30);
    Camera* second = PixelCamera(40, 30);
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object takes the camera out just as disabling the component does. The
    // untagged camera is still listed, but never becomes main.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});
}

} // namespace
