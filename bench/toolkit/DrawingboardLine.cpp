// KXDrawingboard.DrawLine across a 256 x 256 board (Linegap 8: nine rays from the main camera, each stamping a
// 32 x 32 soft brush where it meets the board's mesh), beside a plain loop that blends the same brush at the
// same pixels into an RGBA buffer. The program prints how many times slower the board is than the plain loop;
// the goal is at most 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "bench/support/ScreenOptions.h"
#include "bench/toolkit/SoftBrush.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/paint/KXDrawingboard.h"

namespace {

using benchsupport::BRUSH;
using benchsupport::BrushAlpha;
using benchsupport::Byte;
using benchsupport::Rgba;

constexpr int SIZE = 256;
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// An orthographic main camera (72 pixels per unit) looking at a 4 x 4 board at the origin.
struct Scene {
    engine::Runtime runtime{benchsupport::ScreenOptions(WIDTH, HEIGHT)};
    KXDrawingboard* board = nullptr;

    Scene() {
        engine::Log::SetEnabled(false);
        RegisterToolkitTypes();
        auto* cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject->tag = engine::Camera::MAIN_CAMERA_TAG;
        cameraObject->transform()->SetPosition(engine::Vector3(0, 0, -10));
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        auto* o = engine::SceneObject::Create("Board");
        auto mesh = std::make_shared<engine::Mesh>("board");
        mesh->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
        mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
        o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent")));
        o->AddComponent<engine::MeshCollider>()->sharedMesh = mesh;
        board = o->AddComponent<KXDrawingboard>();
        board->PaintBrush = benchsupport::MakeBrush();
        runtime.Step(1.0f / 60);
    }
    void Line() {
        board->DrawLine(engine::Vector3(WIDTH / 2.0f - 100, HEIGHT / 2.0f - 40, 0),
                        engine::Vector3(WIDTH / 2.0f + 110, HEIGHT / 2.0f + 60, 0), engine::Color(0, 0, 1, 1),
                        engine::Vector2(1, 1));
    }
};

void BoardDrawLine(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.board->Clear();
        scene.Line();
    }
}

void PlainLoop(benchmark::State& state) {
    std::vector<engine::Vector2> stamps;
    {
        Scene scene;
        scene.Line();
        stamps = scene.board->stampedPixels();
    }
    std::vector<float> brush;
    for (int y = 0; y < BRUSH; ++y)
        for (int x = 0; x < BRUSH; ++x) brush.push_back(BrushAlpha(x, y));
    std::vector<Rgba> board(SIZE * SIZE);
    const float colour[3] = {0, 0, 1};
    for (auto _ : state) {
        std::fill(board.begin(), board.end(), Rgba{255, 255, 255, 0});
        for (const auto& s : stamps) {
            int x0 = static_cast<int>(std::lround(s.x)) - BRUSH / 2, y0 = static_cast<int>(std::lround(s.y)) - BRUSH / 2;
            for (int y = 0; y < BRUSH; ++y) {
                int py = SIZE - 1 - (y0 + y);
                if (py < 0 || py >= SIZE) continue;
                for (int x = 0; x < BRUSH; ++x) {
                    int px = x0 + x;
                    if (px < 0 || px >= SIZE) continue;
                    float a = brush[static_cast<std::size_t>(y * BRUSH + x)];
                    Rgba& d = board[static_cast<std::size_t>(py) * SIZE + px];
                    float k = 1 - a;
                    d = Rgba{Byte(colour[0] * a + d.r / 255.0f * k), Byte(colour[1] * a + d.g / 255.0f * k),
                             Byte(colour[2] * a + d.b / 255.0f * k), Byte(a + d.a / 255.0f * k)};
                }
            }
        }
        benchmark::DoNotOptimize(board.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BoardDrawLine", BoardDrawLine)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PlainLoop", PlainLoop)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    const bool printed = benchsupport::RunAndPrintTimeRatio(
        "BoardDrawLine", "PlainLoop",
        "Board lines of 9 stamps on %d x %d: ratio KXDrawingboard.DrawLine / plain loop = %.3f "
        "(goal: at most 2)\n",
        SIZE, SIZE);
    return printed ? 0 : 1;
}
