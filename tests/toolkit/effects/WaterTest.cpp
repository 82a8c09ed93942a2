// The water grid, its wave inputs and its refraction camera.
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/RenderTexture.h"
#include "tests/toolkit/effects/EffectsTestSupport.h"
#include "toolkit/effects/KXSurfaceKernels.h"
#include "toolkit/effects/Water.h"

namespace {

using namespace effects_test;
using render_test::BLACK;
using render_test::BLUE;
using render_test::RED;

// Each test builds its own scene through these helpers: MakeWater wakes a Water that already has
// its renderer, material and pose, and Render runs one frame and then draws the screen.
class WaterTest : public EffectsTest {
protected:
    // A water object whose grid faces the camera (its x-z plane turned up into x-y), at z = 2.
    Water* MakeWater(const std::string& name, Color tint = Color(0, 0, 1, 1)) {
        SceneObject* o = SceneObject::Create(name);
        // The object stays inactive while it is put together, so Water wakes with its renderer and
        // material already in place. Woken on an object without a renderer it has no mMaterial, as
        // a test below shows.
        o->SetActive(false);
        o->transform()->SetPosition(Vector3(0, 0, 2));
        // Minus 90 degrees about x turns the grid's +y side towards -z, the side the camera looks
        // from.
        o->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(MaterialOf(KXSurfaceKernels::WATER, tint));
        auto* water = o->AddComponent<Water>();
        o->SetActive(true);
        return water;
    }
    void Render() {
        // The step comes before the drawing, so the picture shows the components as this frame
        // left them.
        rt.Step(1.0f / 60);
        Compositor::RenderScreen();
    }
};

TEST_F(WaterTest, TenByTenGridOfScaleOne) {
    Water* water = MakeWater("Sea");
    const Mesh& mesh = *water->GetComponent<MeshFilter>()->sharedMesh;
    EXPECT_EQ(mesh.name, "_flat");
    // Ten tiles a side need eleven vertices a side: 11 x 11 = 121.
    ASSERT_EQ(mesh.vertexCount(), 121);
    EXPECT_EQ(mesh.vertices.front(), Vector3(-5, 0, -5));
    EXPECT_EQ(mesh.vertices.back(), Vector3(5, 0, 5));
    // Rows hold 11 vertices, so index 12 is the second vertex of the second row: one unit in from
    // the corner (-5, 0, -5) on both axes, and a tenth of the texture along each.
    EXPECT_EQ(mesh.vertices[12], Vector3(-4, 0, -4));
    EXPECT_EQ(mesh.uv[12], Vector2(0.1f, 0.1f));
    EXPECT_EQ(mesh.uv.back(), Vector2(1, 1));
    std::vector<int> triangles = mesh.triangles();
    // 100 tiles of two triangles with three indices each. The first tile has the corners 0, 1, 11
    // and 12, and its triangles share the diagonal from 0 to 12; the order of the indices sets
    // which side faces out.
    ASSERT_EQ(triangles.size(), 600u);
    EXPECT_EQ(std::vector<int>(triangles.begin(), triangles.begin() + 6), (std::vector<int>{0, 12, 1, 0, 11, 12}));
    EXPECT_EQ(water->gameObject()->layer, LayerMask::NameToLayer("Water"));
}

TEST_F(WaterTest, ResetMeshFollowsTheTileFields) {
    Water* water = MakeWater("Pond");
    // The new sizes reach the grid through ResetMesh. 4 x 2 tiles give 5 x 3 = 15 vertices, and at
    // scale 0.5 the grid is 2 by 1 units, centred on the origin: x from -1 to 1, z from -0.5 to
    // 0.5.
    water->TileWidth = 4;
    water->TileHeight = 2;
    water->TileScale = 0.5f;
    water->ResetMesh();
    const Mesh& mesh = *water->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(mesh.vertexCount(), 15);
    EXPECT_EQ(mesh.vertices.front(), Vector3(-1, 0, -0.5f));
    EXPECT_EQ(mesh.vertices.back(), Vector3(1, 0, 0.5f));
    EXPECT_EQ(mesh.triangles().size(), 4u * 2u * 6u);
}

TEST_F(WaterTest, WaveInputsGoToTheMaterial) {
    struct Case {
        float direction;
        Vector4 ab;
    };
    Water* water = MakeWater("Sea");
    // The direction is an angle in degrees, written as (sin, cos) x 0.1 into the first two
    // components: 0 gives (0, 0.1), 90 gives (0.1, 0). Compared with a tolerance because the sine
    // and cosine of such angles in floats are not exactly 0.
    for (const Case& c : {Case{0, Vector4(0, 0.1f, 0, 0)}, Case{90, Vector4(0.1f, 0, 0, 0)},
                          Case{180, Vector4(0, -0.1f, 0, 0)}}) {
        SCOPED_TRACE(c.direction);
        water->WaveDirection = c.direction;
        water->ResetWave();
        Vector4 ab = water->mMaterial->GetVector("_GDirectionAB");
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(ab[i], c.ab[i], 1e-6f);
    }
    water->WaveAmplitude = 3;
    water->WaveSpeed = 0.5f;
    water->ResetWave();
    // Each input fills the first component and leaves the other three at 0. Frequency 1 and
    // steepness 10 were not set here, so they are the component's own starting values.
    EXPECT_EQ(water->mMaterial->GetVector("_GAmplitude"), Vector4(3, 0, 0, 0));
    EXPECT_EQ(water->mMaterial->GetVector("_GFrequency"), Vector4(1, 0, 0, 0));
    EXPECT_EQ(water->mMaterial->GetVector("_GSteepness"), Vector4(10, 0, 0, 0));
    EXPECT_EQ(water->mMaterial->GetVector("_GSpeed"), Vector4(0.5f, 0, 0, 0));
    EXPECT_EQ(water->mMaterial->GetVector("_GDirectionCD"), Vector4(0, 0, 0, 0));
}

TEST_F(WaterTest, WithoutARendererTheWavesWaitForAMaterial) {
    SceneObject* o = SceneObject::Create("Dry");
    // The object is active, so the component wakes as it is added and finds no renderer to take a
    // material from. The grid does not depend on one and is built all the same.
    Water* water = o->AddComponent<Water>();
    EXPECT_EQ(water->mMaterial, nullptr);
    water->ResetWave(); // nothing to write into
    EXPECT_EQ(o->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 121);
}

TEST_F(WaterTest, TheMainCameraIsAskedForDepth) {
    Camera* main = MainCamera();
    MakeWater("Sea");
    // The mode is a set of flags, so the test looks for the depth bit and lets others be set
    // beside it.
    EXPECT_TRUE(main->depthTextureMode & static_cast<int>(DepthTextureMode::Depth));
}

TEST_F(WaterTest, RefractionTextureHoldsTheSceneWithoutTheWater) {
    Camera* main = MainCamera();
    MeshObject("Behind", Square(40), MaterialOf("Unlit/Color", Color(1, 0, 0, 1)), Vector3(0, 0, 5));
    Water* water = MakeWater("Sea");
    // The precision scales the refraction texture against the screen: 20 x 15 at one half. It is
    // set before the first Render, which makes the camera and its texture.
    water->RenderTexturePrecision = 0.5f;
    Render();

    // The camera is found under the water object's name plus a fixed suffix, so the name decides
    // which waters share one.
    SceneObject* cameraObject = SceneObject::Find("Sea______tavro_refraction_camera");
    ASSERT_NE(cameraObject, nullptr);
    Camera* refraction = cameraObject->GetComponent<Camera>();
    ASSERT_EQ(water->mRefractionCamera.Get(), refraction);
    // With the water's own layer out of the mask, the water cannot appear in the picture it shows.
    EXPECT_FALSE(Camera::SeesLayer(refraction->cullingMask, water->gameObject()->layer));
    EXPECT_EQ(refraction->fieldOfView, main->fieldOfView);
    EXPECT_EQ(refraction->renderingPath, RenderingPath::Forward);
    ASSERT_TRUE(refraction->targetTexture);
    EXPECT_EQ(refraction->targetTexture->width(), 20);
    EXPECT_EQ(refraction->targetTexture->height(), 15);
    EXPECT_EQ(water->mMaterial->GetTexture("_RefractionTex"), refraction->targetTexture);

    // The water, all blue, covers the middle of the screen; the refraction picture shows the red behind it.
    EXPECT_EQ(render_test::ScreenPixel(20, 15), BLUE);
    // The grid does not reach the corner, so the red square is seen there directly.
    EXPECT_EQ(render_test::ScreenPixel(0, 0), RED);
    // The middle of the 20 x 15 texture, where the screen itself shows blue.
    EXPECT_EQ(refraction->targetTexture->GetPixel(10, 7), Color(1, 0, 0, 1));

    // Moved with the main camera.
    main->transform()->SetPosition(Vector3(1, 2, -9));
    Render();
    EXPECT_EQ(refraction->transform()->position(), Vector3(1, 2, -9));
}

TEST_F(WaterTest, TheRefractionShowsThroughAHalfTint) {
    MainCamera();
    MeshObject("Behind", Square(40), MaterialOf("Unlit/Color", Color(1, 0, 0, 1)), Vector3(0, 0, 5));
    MakeWater("Sea", Color(0, 0, 1, 0.5f));
    Render();
    Render(); // the refraction picture of the last frame is what the water shows
    // Half blue over the red of the refraction picture: 0.5 x 255 = 127.5 in both channels, hence
    // a near match and not an exact one.
    EXPECT_TRUE(render_test::Near(render_test::ScreenPixel(20, 15), Color32(128, 0, 128, 255)));
}

TEST_F(WaterTest, ASecondWaterOfTheSameNameReusesTheRefractionCamera) {
    MainCamera();
    Water* first = MakeWater("Sea");
    Water* second = MakeWater("Sea");
    second->transform()->SetPosition(Vector3(0, 0, 3));
    Render();
    int cameras = 0;
    for (SceneObject* o : SceneObject::AllRootObjects())
        if (o->name == "Sea______tavro_refraction_camera") ++cameras;
    // Both waters look for the same camera name, so the second must take the camera the first one
    // made.
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(first->mRefractionCamera.Get(), second->mRefractionCamera.Get());
    // Two empty references would also compare equal, so the shared camera must be shown to exist.
    ASSERT_TRUE(first->mRefractionCamera);
}

TEST_F(WaterTest, AnObjectOfTheCameraNameWithoutACameraIsReplaced) {
    MainCamera();
    SceneObject* impostor = SceneObject::Create("Sea______tavro_refraction_camera");
    // The life record is taken while the object exists; it can still be asked after the object is
    // destroyed, when the pointer itself must not be used.
    auto life = impostor->Life();
    Water* water = MakeWater("Sea");
    Render();
    EXPECT_FALSE(life->alive);
    ASSERT_TRUE(water->mRefractionCamera);
    EXPECT_EQ(water->mRefractionCamera->gameObject()->name, "Sea______tavro_refraction_camera");
}

TEST_F(WaterTest, TheGridGoesWithTheComponent) {
    Water* water = MakeWater("Sea");
    // This reference is kept so that the mesh's life record can be reached once the component is
    // gone.
    auto mesh = water->GetComponent<MeshFilter>()->sharedMesh;
    // Just the component is destroyed, not its object or the MeshFilter, so the mesh ends because
    // Water owns it.
    Object::DestroyImmediate(water);
    EXPECT_FALSE(mesh->Life()->alive);
}

} // namespace
