// KXDrawingboard.DrawLine across a 256 x 256 board (Linegap 8: nine rays from the main camera, each stamping a
// 32 x 32 soft brush where it meets the board's mesh), beside a plain loop that blends the same brush at the
// same pixels into an RGBA buffer, and beside a plain loop that also filters the brush at the stamps' fractional
// positions as the board does. The program prints how many times slower the board is than each plain loop; the
// goal is at most 2.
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

// The pixel positions of the stamps of one board line, as the board records them.
std::vector<engine::Vector2> BoardStamps() {
    Scene scene;
    scene.Line();
    return scene.board->stampedPixels();
}

// The brush's alpha at each texel, row by row.
std::vector<float> BrushWeights() {
    std::vector<float> brush;
    for (int y = 0; y < BRUSH; ++y)
        for (int x = 0; x < BRUSH; ++x) brush.push_back(BrushAlpha(x, y));
    return brush;
}

void PlainLoop(benchmark::State& state) {
    const std::vector<engine::Vector2> stamps = BoardStamps();
    const std::vector<float> brush = BrushWeights();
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

// The same stamps filtered as the board filters them: each stamp sits at a fractional pixel position, so every
// pixel blends four brush texels (edges wrapped) before it is laid over the board.
void PlainBilinearLoop(benchmark::State& state) {
    const std::vector<engine::Vector2> stamps = BoardStamps();
    const std::vector<float> brush = BrushWeights();
    auto texel = [&](int x, int y) { return brush[static_cast<std::size_t>(((y + BRUSH) % BRUSH) * BRUSH + (x + BRUSH) % BRUSH)]; };
    std::vector<Rgba> board(SIZE * SIZE);
    const float colour[3] = {0, 0, 1};
    for (auto _ : state) {
        std::fill(board.begin(), board.end(), Rgba{255, 255, 255, 0});
        for (const auto& s : stamps) {
            const float left = s.x - BRUSH / 2.0f, top = s.y - BRUSH / 2.0f;
            const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
            // Pixel x0 + i samples the brush at texel coordinate i - (left - x0).
            const float fx = static_cast<float>(x0) - left, fy = static_cast<float>(y0) - top;
            const int bx = static_cast<int>(std::floor(fx)), by = static_cast<int>(std::floor(fy));
            const float tx = fx - static_cast<float>(bx), ty = fy - static_cast<float>(by);
            for (int y = 0; y <= BRUSH; ++y) {
                int py = SIZE - 1 - (y0 + y);
                if (py < 0 || py >= SIZE) continue;
                for (int x = 0; x <= BRUSH; ++x) {
                    int px = x0 + x;
                    if (px < 0 || px >= SIZE) continue;
                    const int u = bx + x, v = by + y;
                    float low = texel(u, v) + (texel(u + 1, v) - texel(u, v)) * tx;
                    float high = texel(u, v + 1) + (texel(u + 1, v + 1) - texel(u, v + 1)) * tx;
                    float a = low + (high - low) * ty;
                    if (!(a > 0.0f)) continue;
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
    benchmark::RegisterBenchmark("PlainBilinearLoop", PlainBilinearLoop)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchsupport::ComparisonReporter reporter;
    reporter.RunBenchmarks();
    const bool plain = reporter.PrintRatio(
        "BoardDrawLine", "PlainLoop", nullptr,
        "Board lines of 9 stamps on %d x %d: ratio KXDrawingboard.DrawLine / plain loop = %.3f "
        "(goal: at most 2)\n",
        SIZE, SIZE);
    // The board filters its stamps at their fractional positions; this peer does that same work.
    const bool filtered = reporter.PrintRatio(
        "BoardDrawLine", "PlainBilinearLoop", nullptr,
        "Board lines of 9 stamps on %d x %d: ratio KXDrawingboard.DrawLine / plain bilinear loop = %.3f "
        "(goal: at most 2)\n",
        SIZE, SIZE);
    return plain && filtered ? 0 : 1;
}
