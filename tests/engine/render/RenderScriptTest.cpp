// Cameras, renderers, particle systems and render textures driven from Lua through the engine's classes.
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestSupport.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WebCamTexture.h"
#include "engine/ui/SortingLayer.h"
#include "tests/support/EngineScript.h"

namespace render_test {
namespace {

using engine::Camera;

// Each test puts a C++ object into a Lua global, works on it from script and then checks the
// effect on the C++ side. A failing assert inside a script makes Run return false.
class RenderScriptTest : public RenderTest {
protected:
    // Sorting layers are shared by the whole process, so they are reset on both sides of a test. A
    // fatal failure here keeps the test body from running without the engine's classes.
    void SetUp() override {
        engine::SortingLayer::Reset();
        ASSERT_TRUE(lua.Registered());
    }
    void TearDown() override { engine::SortingLayer::Reset(); }

    // One Lua state per test: a global set by one chunk is still there for the next, a local is
    // not. It is destroyed before the base fixture.
    test_support::EngineScript lua;
};

TEST_F(RenderScriptTest, CameraSettingsAndConversionsFromScript) {
    Camera* cam = PixelCamera(40, 30);
    // Handing over the same camera twice must give the same Lua object, which the script checks
    // with rawequal. Otherwise scripts could not compare objects or use them as table keys.
    ASSERT_TRUE(lua.state.SetGlobal("made", cam));
    // The orthographic size is half the height, 30 / 2 = 15. Setting a target texture switches the
    // pixel size to 64 x 32, and setting nil brings back the screen's.
    ASSERT_TRUE(lua.Run(R"(
        local cam = Camera.main
        assert(rawequal(cam, made), "Camera.main is the tagged camera")
        assert(Camera.allCamerasCount == 1 and Camera.allCameras.Count == 1)
        assert(cam.orthographic and cam.orthographicSize == 15)
        assert(cam.pixelWidth == 40 and cam.pixelHeight == 30)
        cam.depth = 3
        cam.nearClipPlane = 0.5
        cam.cullingMask = 6
        cam.clearFlags = CameraClearFlags.Depth
        cam.targetTexture = RenderTexture(64, 32)
        assert(cam.pixelWidth == 64 and cam.pixelHeight == 32, "a target texture sets the pixels")
        cam.targetTexture = nil
        assert(cam.pixelWidth == 40)
    )"));
    // Read through the C++ pointer to show that the script changed the camera itself and not a
    // copy.
    EXPECT_FLOAT_EQ(cam->depth(), 3.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.5f);
    EXPECT_EQ(cam->cullingMask, 6);
    EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::Depth);

    // Ends the test here as skipped; the checks above have already run and still count.
    if (!lua.HasMathTypes()) GTEST_SKIP() << "the conversions take vectors, registered by the math module";
    // The camera sits at (20, 15, -10) looking down +z over 40 x 30 world units: one pixel per unit.
    ASSERT_TRUE(lua.Run(R"(
        local cam = Camera.main
        local s = cam:WorldToScreenPoint(Vector3(30, 5, 0))
        assert(math.abs(s.x - 30) < 1e-3 and math.abs(s.y - 5) < 1e-3 and math.abs(s.z - 10) < 1e-3)
        local w = cam:ScreenToWorldPoint(Vector3(10, 20, 10))
        assert(math.abs(w.x - 10) < 1e-3 and math.abs(w.y - 20) < 1e-3 and math.abs(w.z) < 1e-3)
        local v = cam:WorldToViewportPoint(Vector3(20, 15, 0))
        assert(math.abs(v.x - 0.5) < 1e-3 and math.abs(v.y - 0.5) < 1e-3)
        local back = cam:ViewportToWorldPoint(Vector3(1, 1, 10))
        assert(math.abs(back.x - 40) < 1e-3 and math.abs(back.y - 30) < 1e-3)
        local vp = cam:ScreenToViewportPoint(Vector3(20, 15, 0))
        assert(math.abs(vp.x - 0.5) < 1e-3 and math.abs(vp.y - 0.5) < 1e-3)
        if Ray then -- from the near plane, straight ahead; the 2D point form gives the same ray
            local ray = cam:ScreenPointToRay(Vector3(5, 6, 0))
            assert(math.abs(ray.origin.x - 5) < 1e-3, ray.origin.x)
            assert(math.abs(ray.origin.z + 9.5) < 1e-3, "the near plane is at 0.5")
            assert(math.abs(ray.direction.z - 1) < 1e-5)
            local flat = cam:ScreenPointToRay(Vector2(5, 6))
            assert(math.abs(flat.origin.y - 6) < 1e-3)
            assert(math.abs(cam:ViewportPointToRay(Vector3(0.5, 0.5, 0)).origin.x - 20) < 1e-3)
        end
    )"));
}

TEST_F(RenderScriptTest, ADestroyedCameraRaisesNamingItsClassAndReadsAsNull) {
    Camera* cam = PixelCamera(40, 30);
    ASSERT_TRUE(lua.state.SetGlobal("cam", cam));
    // Destroys only the component; the Lua global keeps its handle, which must now report itself
    // as null.
    engine::Object::DestroyImmediate(cam);
    // Reading and writing go through separate routes, so both are tried under pcall. Camera.main
    // must no longer find the destroyed camera either.
    ASSERT_TRUE(lua.Run(R"(
        assert(cam:IsNull())
        local ok, err = pcall(function() return cam.depth end)
        assert(not ok and err:find("destroyed Camera"), err)
        ok, err = pcall(function() cam.depth = 1 end)
        assert(not ok and err:find("destroyed"), err)
        assert(Camera.main == nil)
    )"));
}

// Runs the same check over four component classes, each with a member that a script might touch
// after the object is gone.
TEST_F(RenderScriptTest, DestroyedRenderComponentsRaiseNamingTheirClass) {
    struct Case {
        // Serves as the object's name, as the class name expected in the error and as the label of
        // a failure.
        const char* className;
        // Both properties and methods appear here, since merely looking up a method must raise as
        // well.
        const char* member;
        std::function<engine::Component*(engine::SceneObject*)> add;
    };
    using engine::SceneObject;
    const Case cases[] = {
        {"SpriteRenderer", "sortingOrder", [](SceneObject* o) { return o->AddComponent<engine::SpriteRenderer>(); }},
        {"LineRenderer", "SetPosition", [](SceneObject* o) { return o->AddComponent<engine::LineRenderer>(); }},
        {"ParticleSystem", "main", [](SceneObject* o) { return o->AddComponent<engine::ParticleSystem>(); }},
        {"Camera", "WorldToScreenPoint", [](SceneObject* o) { return o->AddComponent<Camera>(); }},
    };
    for (const Case& c : cases) {
        engine::Component* component = c.add(engine::SceneObject::Create(c.className));
        ASSERT_TRUE(lua.state.SetGlobal("subject", component));
        // Destroys the whole object, and the component with it. From here on the pointer may not
        // be followed; only the Lua global is used.
        engine::Object::DestroyImmediate(component->gameObject());
        // An EXPECT, so that one failing class does not hide the others.
        EXPECT_TRUE(lua.RaisesOnceDestroyed("subject", c.className, c.member)) << c.className;
    }
}

TEST_F(RenderScriptTest, SpriteRendererSortingAndLookSetFromScript) {
    // Must come before the script, because a name that is not registered falls back to the default
    // layer. Added right after the reset, it is the second layer and has value 1.
    engine::SortingLayer::Add("Characters");
    auto* sr = engine::SceneObject::Create("hero")->AddComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(lua.state.SetGlobal("sr", sr));
    // isVisible is false although the renderer is enabled, as no camera has rendered it yet.
    ASSERT_TRUE(lua.Run(R"(
        assert(sr.sortingLayerName == "Default" and sr.sortingOrder == 0)
        sr.sortingLayerName = "Characters"
        sr.sortingOrder = 7
        sr.flipX = true
        sr.drawMode = SpriteDrawMode.Sliced
        assert(sr.sortingLayerName == "Characters" and sr.sortingLayerValue == 1)
        assert(sr.enabled and sr.isVisible == false)
        sr.enabled = false
    )"));
    EXPECT_EQ(sr->sortingLayerName(), "Characters");
    // The name set by the script is stored as an id, so the two are compared through the registry.
    EXPECT_EQ(sr->sortingLayerID, engine::SortingLayer::NameToID("Characters"));
    EXPECT_EQ(sr->sortingOrder, 7);
    EXPECT_TRUE(sr->flipX);
    EXPECT_EQ(sr->drawMode, engine::SpriteDrawMode::Sliced);
    EXPECT_FALSE(sr->enabled());
    // An unknown layer name puts the renderer on the default layer, as in C++.
    ASSERT_TRUE(lua.Run("sr.sortingLayerName = 'NoSuchLayer' assert(sr.sortingLayerName == 'Default')"));
}

TEST_F(RenderScriptTest, LineRendererPointsFromScript) {
    auto* line = engine::SceneObject::Create("line")->AddComponent<engine::LineRenderer>();
    ASSERT_TRUE(lua.state.SetGlobal("line", line));
    // Setting the count resizes the list at once, before any point has been given.
    ASSERT_TRUE(lua.Run(R"(
        line.positionCount = 3
        line.startWidth = 0.5
        line.loop = true
        assert(line.positionCount == 3 and line:GetPositions().Count == 3)
    )"));
    EXPECT_EQ(line->positions.size(), 3u);
    EXPECT_FLOAT_EQ(line->startWidth, 0.5f);
    EXPECT_TRUE(line->loop);

    // The checks on counts and widths above need no vectors and run either way.
    if (!lua.HasMathTypes()) GTEST_SKIP() << "points are vectors, registered by the math module";
    ASSERT_TRUE(lua.Run(R"(
        line:SetPosition(1, Vector3(1, 2, 3))
        line:SetPosition(9, Vector3(9, 9, 9)) -- out of range: ignored
        assert(line:GetPosition(1).y == 2 and line:GetPosition(9).x == 0)
        line:SetPositions({Vector3(0, 0, 0), Vector3(4, 0, 0)})
    )"));
    // SetPositions replaced the list, so the 3 points became 2. The assert protects the index just
    // below.
    ASSERT_EQ(line->positions.size(), 2u);
    EXPECT_FLOAT_EQ(line->positions[1].x, 4.0f);
}

TEST_F(RenderScriptTest, ParticleModulesWriteThroughToTheSystem) {
    auto* ps = engine::SceneObject::Create("sparks")->AddComponent<engine::ParticleSystem>();
    // The script keeps one of the system's modules in the global keep, to be used again once the
    // system is gone.
    ASSERT_TRUE(lua.state.SetGlobal("ps", ps));
    // The modules are live views: what is written through the local main is read back through
    // ps.main. The limit of 4 is set before Emit(10), and the rate is 0, so 4 is the whole count.
    ASSERT_TRUE(lua.Run(R"(
        local main = ps.main
        main.duration = 2
        main.loop = false
        main.maxParticles = 4
        ps.emission.rateOverTime = 0
        ps.shape.shapeType = ParticleSystemShapeType.Sphere
        ps:Stop(true, ParticleSystemStopBehavior.StopEmittingAndClear)
        assert(not ps.isPlaying and ps.particleCount == 0)
        ps:Emit(10)
        assert(ps.particleCount == 4, "at most maxParticles live")
        ps:Play()
        assert(ps.isPlaying and ps.main.duration == 2)
        keep = main
    )"));
    EXPECT_FLOAT_EQ(ps->main.duration, 2.0f);
    EXPECT_FALSE(ps->main.loop);
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 0.0f);
    EXPECT_EQ(ps->shape.shapeType, engine::ParticleSystemShapeType::Sphere);
    // A frame far shorter than the 2 s duration must not end the playing state.
    rt.Step(1.0f / 60);
    EXPECT_TRUE(ps->isPlaying());

    // The module has no life of its own, so reading or writing it after this must raise instead of
    // reaching into freed memory.
    engine::Object::DestroyImmediate(ps->gameObject());
    ASSERT_TRUE(lua.Run(R"(
        local ok, err = pcall(function() return keep.duration end)
        assert(not ok and err:find("destroyed"), err)
        ok = pcall(function() keep.loop = true end)
        assert(not ok)
    )"));
}

TEST_F(RenderScriptTest, RenderTexturesArePooledAndMadeActiveFromScript) {
    // Creation is explicit here: the size is known at once, but the pixels exist only after Create
    // and go again with Release. In the pool part, b is the texture released as a, and being in
    // use again it is not given to the next caller.
    ASSERT_TRUE(lua.Run(R"(
        local t = RenderTexture(64, 32, 16)
        assert(t.width == 64 and t.height == 32 and t.depth == 16 and t.format == RenderTextureFormat.Default)
        assert(not t:IsCreated() and t:Create() and t:IsCreated())
        RenderTexture.active = t
        assert(rawequal(RenderTexture.active, t))
        RenderTexture.active = nil
        assert(RenderTexture.active == nil)
        t:Release()
        assert(not t:IsCreated())

        local a = RenderTexture.GetTemporary(8, 8)
        RenderTexture.ReleaseTemporary(a)
        local b = RenderTexture.GetTemporary(8, 8)
        assert(rawequal(a, b), "a released temporary texture is handed out again")
        assert(not rawequal(RenderTexture.GetTemporary(8, 8), b))
        held = b
    )"));
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    // The result is tested twice: first that the global holds a render texture, then that the
    // pointer in it is not null.
    auto held = lua.state.GetGlobal<std::shared_ptr<engine::RenderTexture>>("held");
    ASSERT_TRUE(held && *held);
    EXPECT_EQ((*held)->width(), 8);
}

TEST_F(RenderScriptTest, ImmediateModeDrawsAQuadIntoTheActiveTextureAndBlitCopiesIt) {
    // No pass, colour or texture coordinate is set, so the quad comes out plain white. It covers
    // 0.25 * 8 = 2 up to 6, that is pixels 2..5. Both textures are globals, so that they can be
    // fetched after the script.
    ASSERT_TRUE(lua.Run(R"(
        target = RenderTexture(8, 8)
        target:Create()
        RenderTexture.active = target
        GL.PushMatrix()
        GL.LoadOrtho()
        GL.Begin(GL.QUADS)
        GL.Vertex3(0.25, 0.25, 0)
        GL.Vertex3(0.75, 0.25, 0)
        GL.Vertex3(0.75, 0.75, 0)
        GL.Vertex3(0.25, 0.75, 0)
        GL.End()
        GL.PopMatrix()
        RenderTexture.active = nil
        copy = RenderTexture(8, 8)
        Graphics.Blit(target, copy)
    )"));
    auto target = lua.state.GetGlobal<std::shared_ptr<engine::RenderTexture>>("target");
    ASSERT_TRUE(target && *target);
    EXPECT_EQ((*target)->GetPixel(3, 3), engine::Color::white); // plain drawing in white
    // Alpha is what tells an untouched pixel from a drawn one here; opposite corners show that the
    // quad did not fill the target.
    EXPECT_EQ((*target)->GetPixel(0, 0).a, 0.0f);
    EXPECT_EQ((*target)->GetPixel(7, 7).a, 0.0f);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    auto copy = lua.state.GetGlobal<std::shared_ptr<engine::RenderTexture>>("copy");
    ASSERT_TRUE(copy && *copy);
    // The copy has the same size, so the quad must turn up at the same pixels.
    EXPECT_EQ((*copy)->GetPixel(3, 3), engine::Color::white);
    EXPECT_EQ((*copy)->GetPixel(0, 0).a, 0.0f);
}

TEST_F(RenderScriptTest, WebCamTexturePlaysTheDevicesFeedOnTheFrameClock) {
    // Until the first picture arrives the width is 16, not the 64 asked for, so a script cannot
    // rely on the size right after Play.
    ASSERT_TRUE(lua.Run(R"(
        local devices = WebCamTexture.devices
        assert(devices.Count == 2 and devices[0].name ~= "" and devices[1].isFrontFacing)
        cam = WebCamTexture(devices[1].name, 64, 48)
        assert(cam.width == 16 and not cam.isPlaying)
        cam:Play()
        assert(cam.isPlaying)
    )"));
    // Three steps of 1/20 s, 0.15 s in all, give the feed time to deliver a picture. The texture
    // then has the size asked for.
    for (int i = 0; i < 3; ++i) rt.Step(1.0f / 20);
    // Too many constructor arguments must raise an error that pcall can catch, not be silently
    // dropped.
    ASSERT_TRUE(lua.Run(R"(
        assert(cam.width == 64 and cam.height == 48, cam.width .. "x" .. cam.height)
        cam:Stop()
        assert(not cam.isPlaying)
        local ok = pcall(WebCamTexture, "no such camera", 1, 2, 3, 4)
        assert(not ok, "no constructor takes five arguments")
    )"));
}

TEST_F(RenderScriptTest, EveryRenderClassAndEnumIsWalkable) {
    EXPECT_TRUE(lua.Walkable({"Camera", "Renderer", "SpriteRenderer", "LineRenderer", "MeshFilter", "MeshRenderer",
                              "ParticleSystem", "ParticleSystem.Burst", "ParticleSystemRenderer", "RenderTexture",
                              "WebCamTexture", "WebCamDevice", "Graphics", "CameraClearFlags", "RenderingPath",
                              "DepthTextureMode", "SpriteDrawMode", "LineAlignment", "ParticleSystemSimulationSpace",
                              "ParticleSystemStopBehavior", "ParticleSystemShapeType", "RenderTextureFormat",
                              "WebCamKind"}));
    // GL lists its matrix, a math type.
    if (lua.HasMathTypes()) {
        // Walked only when the math types are there, as listing its members would otherwise meet
        // an unregistered type.
        EXPECT_TRUE(lua.Walkable({"GL"}));
    }
    // Pins the numbers of some constants that scripts may use directly. With no camera in the
    // scene, Camera.main is nil and raises no error.
    ASSERT_TRUE(lua.Run(R"(
        assert(GL.QUADS == 7 and type(GL.Begin) == "function" and type(Graphics.Blit) == "function")
        assert(CameraClearFlags.SolidColor == 2 and RenderTextureFormat.R8 == 16)
        assert(type(Camera.main) == "nil" and type(RenderTexture.GetTemporary) == "function")
    )"));
}

} // namespace
} // namespace render_test
