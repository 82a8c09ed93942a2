/*
 * Builds small scenes on a 40 by 30 screen, draws them through the compositor and compares single
 * pixels with colours worked out by hand. The fixture supplies the runtime and a camera that makes
 * one world unit one pixel, so object positions read directly as screen coordinates. A drawing
 * test changes a component and renders again, so the second set of checks sees only the new state.
 * The last test draws nothing: it parses a text template, instantiates it and reads the component
 * fields back.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/serial/Template.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Compositor;
using engine::Vector3;
using namespace render_test;

class RenderersTest : public RenderTest {
protected:
    // The base class builds the runtime first, and the camera's scene object is created after it.
    // The 40 by 30 must match the base class's default screen size, or world units and pixels
    // would no longer line up.
    RenderersTest() { camera = PixelCamera(40, 30); }
    engine::Camera* camera;
};

TEST_F(RenderersTest, SlicedSpriteKeepsItsCornersAndStretchesTheCentre) {
    // 6 x 6 with a 2-pixel border: red frame, blue centre.
    auto t = Solid(6, 6, RED);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) t->SetPixel(x, y, Color(0, 0, 1, 1));
    t->Apply();
    // The border of 2 on each side leaves the 2 x 2 blue block as the only part that stretches.
    auto sprite = engine::Sprite::Create(t, engine::Rect(0, 0, 6, 6), engine::Vector2(0, 0), 1.0f, 0,
                                         engine::SpriteMeshType::FullRect, engine::Vector4(2, 2, 2, 2));
    ASSERT_TRUE(sprite);
    auto* o = engine::SceneObject::Create("Panel");
    o->transform()->SetPosition(Vector3(2, 2, 0));
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->drawMode = engine::SpriteDrawMode::Sliced;
    // At position (2, 2) this size covers x 2 to 22 and y 2 to 12. With borders of 2, the blue
    // centre runs over x 4 to 20 and y 4 to 10, so pixel 19 is blue and pixel 20 red.
    r->SetSize(engine::Vector2(20, 10));
    EXPECT_EQ(r->bounds().size(), Vector3(20, 10, 0));
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(2, 2), RED);
    EXPECT_EQ(ScreenPixel(3, 3), RED);   // the corner stays 2 pixels
    EXPECT_EQ(ScreenPixel(4, 4), BLUE);  // the centre starts right after it
    EXPECT_EQ(ScreenPixel(19, 9), BLUE);
    EXPECT_EQ(ScreenPixel(20, 9), RED);  // the right border, 2 pixels from the edge
    EXPECT_EQ(ScreenPixel(21, 11), RED);
    EXPECT_EQ(ScreenPixel(22, 11), BLACK);

    r->drawMode = engine::SpriteDrawMode::Simple;
    r->flipX = true; // mirrored about the pivot: now left of it
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(0, 3), RED);
    // This pixel lay inside the panel before the flip; with the pivot at x = 2, the mirrored
    // sprite no longer reaches it.
    EXPECT_EQ(ScreenPixel(3, 3), BLACK);
}

TEST_F(RenderersTest, MeshRendererDrawsEachSubMeshWithItsMaterial) {
    auto mesh = std::make_shared<engine::Mesh>();
    // Two 4 x 4 quads with a gap from x = 4 to 6. After the move to (10, 10) they cover x 10 to 14
    // and 16 to 20, so pixel 15 falls in the gap.
    mesh->vertices = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {6, 0, 0}, {6, 4, 0}, {10, 4, 0}, {10, 0, 0}};
    mesh->colors.assign(8, Color(1, 1, 1, 1));
    // The second quad gets its green from its vertices, as its material sets no colour; the first
    // has white vertices and gets its red from the material.
    mesh->colors[4] = mesh->colors[5] = mesh->colors[6] = mesh->colors[7] = Color(0, 1, 0, 1);
    mesh->SetSubMeshCount(2);
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0));
    ASSERT_TRUE(mesh->SetTriangles({4, 5, 6, 4, 6, 7}, 1));
    auto* o = engine::SceneObject::Create("Mesh");
    o->transform()->SetPosition(Vector3(10, 10, 0));
    o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto* r = o->AddComponent<engine::MeshRenderer>();
    auto red = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    red->SetColor(Color(1, 0, 0, 1));
    auto plain = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    r->SetSharedMaterials({red, plain});
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(11, 11), RED);
    EXPECT_EQ(ScreenPixel(17, 12), GREEN);
    EXPECT_EQ(ScreenPixel(15, 12), BLACK);
    // The local x range is 0 to 10, centre 5, and the object's position adds 10.
    EXPECT_NEAR(r->bounds().center.x, 15.0f, 1e-5f);

    // Materials pair with sub-meshes by index, so a list of one leaves index 1 undrawn.
    r->SetSharedMaterials({red}); // the second sub-mesh has no material now
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(17, 12), BLACK);
}

TEST_F(RenderersTest, LineRendererStripHasItsWidthAndColoursAlongItsLength) {
    auto* o = engine::SceneObject::Create("Line");
    auto* line = o->AddComponent<engine::LineRenderer>();
    line->SetPositions({Vector3(0, 10, 0), Vector3(40, 10, 0)});
    // A width of 2 around y = 10 reaches from 9 to 11, filling pixel rows 9 and 10 and leaving 8
    // and 11 black.
    line->startWidth = line->endWidth = 2;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 1);
    Compositor::RenderScreen();
    // Colour is taken at the pixel's centre: 0.0125 of 255 is about 3 for blue, and 252 remains
    // for red.
    EXPECT_EQ(ScreenPixel(0, 9), Color32(252, 0, 3, 255)); // 0.5 / 40 of the way along
    EXPECT_EQ(ScreenPixel(39, 10), Color32(3, 0, 252, 255));
    EXPECT_EQ(ScreenPixel(20, 11), BLACK);
    EXPECT_EQ(ScreenPixel(20, 8), BLACK);

    // The points now count from the object, so y = 10 plus its position of 10 puts the line at 20,
    // over rows 19 and 20.
    line->useWorldSpace = false;
    o->transform()->SetPosition(Vector3(0, 10, 0));
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(20, 9), BLACK);
    EXPECT_NE(ScreenPixel(20, 19), BLACK);
    EXPECT_EQ(line->positionCount(), 2);
    line->SetPosition(5, Vector3(1, 1, 1)); // out of range: ignored
    EXPECT_EQ(line->GetPosition(5), Vector3::zero);
}

TEST_F(RenderersTest, RegisteredTypesComeFromTemplatesWithTheirFields) {
    // The template names its components by type, so the types are registered before it is parsed
    // and instantiated.
    engine::RegisterRenderTypes();
    const char* text = R"({"name": "Rig", "components": [
        {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 3, "depth": 4, "cullingMask": 5,
                                       "clearFlags": 2, "backgroundColor": {"r": 1, "g": 0, "b": 0, "a": 1},
                                       "rect": {"x": 0.5, "y": 0, "width": 0.5, "height": 1}}},
        {"type": "SpriteRenderer", "fields": {"sortingOrder": 7, "flipX": true, "color": {"r": 0, "g": 1, "b": 0, "a": 1}}},
        {"type": "ParticleSystem", "fields": {"main": {"duration": 3, "loop": false, "playOnAwake": false},
                                               "emission": {"rateOverTime": 2, "bursts": [{"time": 1, "count": 4}]}}}]})";
    std::string error;
    auto tpl = engine::Template::Parse(text, "Rig", &error);
    ASSERT_TRUE(tpl) << error;
    engine::SceneObject* rig = engine::Instantiate(*tpl);
    ASSERT_NE(rig, nullptr);
    auto* cam = rig->GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    EXPECT_FLOAT_EQ(cam->depth(), 4);
    EXPECT_EQ(cam->cullingMask, 5);
    // The template gives the number 2, which arrives as this enum value.
    EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_FLOAT_EQ(cam->rect.x, 0.5f);
    auto* sprite = rig->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sortingOrder, 7);
    EXPECT_TRUE(sprite->flipX);
    EXPECT_EQ(sprite->sharedMaterial()->shader->name, "Sprites/Default"); // kept when the template names none
    auto* ps = rig->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->main.duration, 3);
    EXPECT_FALSE(ps->isPlaying());
    // Stops the test here on a wrong count, since the next line indexes the first burst.
    ASSERT_EQ(ps->emission.burstCount(), 1);
    EXPECT_EQ(ps->emission.bursts[0].count, 4);
}

} // namespace
