/*
 * Lua scripts create and drive the two painting components, and C++ then checks the scene. In the
 * first test a script keeps its paint in a global, C++ reads the baked pixels, and a second script
 * goes on with the same global, so the two runs depend on their order. The second test builds a
 * board in C++ and runs one frame before its script looks the board up by name.
 */
#include <gtest/gtest.h>

#include "engine/assets/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/toolkit/paint/PaintTestSupport.h"
#include "toolkit/paint/KXDrawingboard.h"
#include "toolkit/paint/Paint.h"

using namespace engine;
using painttest::Near;

namespace {

class PaintScriptTest : public painttest::PaintFixture {
protected:
    // Globals outlive a Run: painted, set by the first script of a test, is what the second one
    // works on.
    touchtest::ToolkitScript script;
};

TEST_F(PaintScriptTest, ScriptsCreateAndDriveAPaint) {
    // At 100 pixels a unit around pixel 16, the two DrawLine points are canvas x 8 and 24 at y 16.
    // The mode goes to Scratch before the bake, and the red stroke has to survive that.
    ASSERT_TRUE(script.Run(R"(
        local p = Paint()
        assert(p.mode == Paint.Mode.Color and p.canvasWidth == 512 and p.drawSpacing == 1)
        assert(p.brushTexture ~= nil, "the built-in brush")
        assert(p.drawCamera ~= nil and p.drawCamera.name == "Main Camera")
        assert(p.startClearWithScratchTexture and p.canvasSizeFollowClearTexture and not p.debugDraw)
        p:ClearWithNewSize(32, 32, Color.white)
        p.brushColor = Color.red
        p.brushScale = 0.5
        p.drawSpacing = 2
        p:DrawLine(Vector3(-0.08, 0, 0))
        p:DrawLine(Vector3(0.08, 0, 0))
        local rt = p:GetCanvasRenderTexture()
        assert(rt.width == 32 and rt.height == 32)
        p:SetMode(Paint.Mode.Scratch)
        assert(p.mode == Paint.Mode.Scratch)
        p.sortingOrder = 4
        assert(p.sortingOrder == 4 and p.sortingLayerName == "Default")
        p:RenderTempToCanvas()
        painted = p
    )"));
    // Paint() in the script puts its component on a scene object called Paint, which is how C++
    // gets hold of it.
    SceneObject* object = SceneObject::Find("Paint");
    ASSERT_NE(object, nullptr);
    Paint* paint = object->GetComponent<Paint>();
    ASSERT_NE(paint, nullptr);
    EXPECT_TRUE(Near(paint->canvasLayer()->GetPixel(16, 16), Color(1, 0, 0, 1))) << "the stroke was baked in red";
    EXPECT_TRUE(Near(paint->canvasLayer()->GetPixel(16, 28), Color::white));
    // ClearWithTexture is handed the paint's own canvas layer while the canvas size follows the
    // picture, so source and destination are the same layer at the call.
    EXPECT_TRUE(script.Run(R"(
        painted:Clear()
        painted:Clear(Color.blue)
        painted.canvasSizeFollowClearTexture = true
        painted:ClearWithTexture(painted:GetCanvasRenderTexture(), Color.white)
        painted:Initialize()
        painted.patternTextures:Add(painted.brushTexture)
        assert(painted.patternTextures.Count == 1)
        painted.randomizePatternTexures = true
        painted.drawStep = 3
        assert(painted.drawStep == 3)
        painted:DrawLineByScreenPosition(Vector2(960, 540))
    )"));
}

TEST_F(PaintScriptTest, ScriptsReachTheDrawingBoard) {
    SceneObject* o = SceneObject::Create("Board");
    auto mesh = std::make_shared<Mesh>("board");
    mesh->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Clockwise as seen from negative z, where the script's ray starts.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Transparent")));
    o->AddComponent<MeshCollider>()->sharedMesh = mesh;
    o->AddComponent<KXDrawingboard>();
    // The board starts in this frame, before the script reads its values and draws.
    Frame();
    // The screen centre is the world origin at 108 pixels a unit, so the line from x 900 to 1000
    // spans world x -0.56 to 0.37, well inside the board.
    EXPECT_TRUE(script.Run(R"(
        local b = SceneObject.Find("Board"):GetComponent("KXDrawingboard")
        assert(b.TextureWith == 256 and b.TextureHeigth == 256 and b.Linegap == 8 and b.FillTileNum == 10)
        assert(b.PaintShader == "KXShader/Draw Texture" and not b.IsSeamless and not b.IsCircleLimit)
        assert(math.abs(b.LimitRange.x - 0.9) < 1e-6 and b.CircleLimitRadius == 1 and b.ClearColor.a == 0)
        assert(b.PaintBrush ~= nil, "the blank texture stands in for a brush")
        b.Linegap = 4
        local ok = b:DrawPoint(Vector3(960, 540, 0), Color.red, Vector2(1, 1))
        assert(ok and b.mCurFillCount == 1)
        assert(b:DrawPoint(Ray(Vector3(1, 1, -5), Vector3.forward), Color.red, Vector2(1, 1)))
        b:DrawLine(Vector3(900, 500, 0), Vector3(1000, 500, 0), Color.red, Vector2(1, 1))
        assert(b:IsFinishDraw(0.02) and not b:IsFinishDraw(0.5))
        b:RenderToTexture(b.mRenderTexture, b.PaintBrush, Vector2(4, 4), Color.red, Vector2(2, 2))
        b:RenderToTexture(b.mRenderTexture, b.PaintBrush, Vector2(4, 4), Vector2(40, 4), Color.red, Vector2(1, 1))
        b:ClearTexture(b.mRenderTexture, Color.white)
        b:SetPaintBrushShader("KXShader/Draw Texture")
        b:Clear()
        assert(b.mCurFillCount == 0)
        b.FillTileNum = 4
        b:CreateFilledSign()
        b:CreateNoneTexture()
    )"));
}

} // namespace
