// A camera sees a painted canvas and a painted board: the screen capture, written as PNG and read back, shows
// every pixel as the layers hold it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/assets/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Blend.h"
#include "engine/render/Compositor.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/runtime/Screen.h"
#include "engine/storage/AtomicFile.h"
#include "tests/toolkit/paint/PaintTestSupport.h"
#include "toolkit/paint/KXDrawingboard.h"
#include "toolkit/paint/Paint.h"

using namespace engine;
using painttest::Near;
using painttest::Solid;

namespace {

const Color RED(1, 0, 0, 1);
const Color BLUE(0, 0, 1, 1);
const Color BACKGROUND(0, 0, 0, 1);

class PaintCaptureTest : public painttest::PaintFixture {
protected:
    PaintCaptureTest() {
        Screen::SetResolution(320, 180); // 18 pixels per world unit
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = BACKGROUND;
    }

    // Compares each screen pixel whose world point falls on a picture (answered by layerAt as the layer's texel
    // grid position) well inside a patch of one colour; answers how many pixels showed the given colour.
    int Compare(const Texture2D& shot, const std::function<bool(const Vector3&, Vector2&)>& layerAt,
                const RenderTexture& layer, const Color& stroke, int& compared) {
        int strokePixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                Vector3 world = camera->ScreenToWorldPoint(Vector3(x + 0.5f, y + 0.5f, 10));
                Vector2 texel;
                if (!layerAt(world, texel)) continue;
                int tx = static_cast<int>(std::floor(texel.x)), ty = static_cast<int>(std::floor(texel.y));
                if (tx < 1 || ty < 1 || tx >= layer.width() - 1 || ty >= layer.height() - 1) continue;
                Color centre = layer.GetPixel(tx, ty);
                bool uniform = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (!Near(layer.GetPixel(tx + dx, ty + dy), centre, 1.0f / 255)) uniform = false;
                if (!uniform) continue;
                Color expected = Blend::SourceOver(centre, BACKGROUND);
                ++compared;
                EXPECT_TRUE(Near(shot.GetPixel(x, y), expected, 2.0f / 255)) << "screen pixel " << x << ", " << y;
                if (Near(expected, stroke)) ++strokePixels;
            }
        return strokePixels;
    }
};

TEST_F(PaintCaptureTest, TheCaptureShowsTheStrokesWhereTheStampsFell) {
    // The canvas: 32 x 32 pixels on a quad scaled to 3.2 world units, left of the centre.
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    canvasObject->transform()->SetPosition(Vector3(-4, 0, 0));
    canvasObject->transform()->SetLocalScale(Vector3(10, 10, 1));
    auto* paint = canvasObject->AddComponent<Paint>();
    paint->brushTexture = Solid(6, 6, Color::white, "brush");
    paint->ClearWithNewSize(32, 32, Color::white);
    paint->brushColor = RED;
    paint->drawSpacing = 2;

    // The board: a 4 x 4 square right of the centre, painted through the camera.
    SceneObject* boardObject = SceneObject::Create("Board");
    boardObject->transform()->SetPosition(Vector3(4, 0, 0));
    auto mesh = std::make_shared<Mesh>("board");
    mesh->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    boardObject->AddComponent<MeshFilter>()->sharedMesh = mesh;
    boardObject->AddComponent<MeshRenderer>()->SetSharedMaterial(
        std::make_shared<Material>(Shader::Find("Unlit/Transparent")));
    boardObject->AddComponent<MeshCollider>()->sharedMesh = mesh;
    auto* board = boardObject->AddComponent<KXDrawingboard>();
    board->PaintBrush = Solid(40, 40, Color::white, "brush");
    Frame(); // the board starts; the canvas takes the brush colour
    // The stroke stays in the working layers: the quad shows it over the canvas.
    paint->DrawLine(canvasObject->transform()->TransformPoint(Vector3(-0.08f, 0, 0)));
    paint->DrawLine(canvasObject->transform()->TransformPoint(Vector3(0.08f, 0.04f, 0)));
    ASSERT_TRUE(Near(paint->canvasLayer()->GetPixel(16, 18), Color::white));
    board->ClearColor = Color(1, 1, 1, 1);
    board->Clear();
    Vector3 onBoard = camera->WorldToScreenPoint(Vector3(4.5f, 0.5f, 0));
    ASSERT_TRUE(board->DrawPoint(onBoard, BLUE, Vector2(1, 1)));

    Compositor::RenderScreen();
    auto path = std::filesystem::temp_directory_path() / ("paint-capture-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path.string()));
    auto bytes = AtomicFile::Read(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    Texture2D shot;
    ASSERT_TRUE(shot.LoadImage(*bytes));
    ASSERT_EQ(shot.width(), 320);

    // The canvas shows temp over the canvas layer; bake it so that one layer holds the picture.
    paint->RenderTempToCanvas();
    int compared = 0;
    int red = Compare(
        shot,
        [&](const Vector3& world, Vector2& texel) {
            texel = paint->CanvasPosition(world);
            return texel.x >= 0 && texel.y >= 0 && texel.x < 32 && texel.y < 32;
        },
        *paint->canvasLayer(), RED, compared);
    EXPECT_GT(red, 100) << "the stroke shows";
    EXPECT_GT(compared, 600);

    compared = 0;
    int blue = Compare(
        shot,
        [&](const Vector3& world, Vector2& texel) {
            Vector3 local = world - boardObject->transform()->position();
            float u = (local.x + 2) / 4, v = (local.y + 2) / 4;
            texel = Vector2(u * 256, v * 256);
            return u >= 0 && v >= 0 && u < 1 && v < 1;
        },
        *board->renderTexture(), BLUE, compared);
    EXPECT_GT(blue, 30) << "the board's stamp shows";
    EXPECT_GT(compared, 3000);
}

} // namespace
