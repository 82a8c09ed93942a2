// Twenty live scratch trails drawn over a 1280 x 720 screen, as a scratch surface does after its camera
// rendered (ribbons rebuilt, drawn in immediate mode through the trail shader's kernel), beside a plain loop
// that fills the same triangles with the same colours: the ribbons built once beforehand and handed to the
// rasteriser's own vertex-colour fill, one call per trail. Prints the ratio; the goal is at most 2.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "bench/support/ScreenOptions.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderKernelRegistry.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/paint/KXScratch.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int TRAILS = 20;

struct Scene {
    engine::Runtime runtime{benchsupport::ScreenOptions(WIDTH, HEIGHT)};
    KXScratch* scratch = nullptr;

    Scene() {
        engine::Log::SetConsoleEcho(false);
        RegisterToolkitTypes();
        auto* o = engine::SceneObject::Create("Camera");
        o->AddComponent<engine::Camera>();
        scratch = o->AddComponent<KXScratch>();
        runtime.Step(1.0f / 60);
        // Strokes that never die out, spread over the screen at different slants.
        for (int i = 0; i < TRAILS; ++i) {
            const float x = 0.05f + 0.045f * i, y = 0.1f + 0.04f * i;
            scratch->AddScratch(engine::Vector2(x, y), engine::Vector2(x + 0.3f, y + 0.15f - 0.01f * i), 0.015f, 0.02f,
                                scratch->BottomColor, scratch->TopColor, scratch->MidColor, 0, 1e9f, 0.001f);
        }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void ScratchTrails(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        scene.scratch->OnPostRender();
        benchmark::DoNotOptimize(engine::RenderContext::Current().screen().Get(640, 360));
    }
}

void PlainFill(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<std::vector<engine::DrawVertex>> vertices;
    std::vector<std::vector<int>> indices;
    for (const auto& trail : scene.scratch->mHitScratchs) {
        const int n = trail->BuildRibbon();
        std::vector<engine::DrawVertex> v;
        std::vector<int> idx;
        for (int k = 0; k < n; ++k) {
            const auto& src = trail->vertexes()[static_cast<std::size_t>(k)];
            v.push_back({src.position, engine::Vector2(), src.color});
            idx.push_back(k);
        }
        vertices.push_back(std::move(v));
        indices.push_back(std::move(idx));
    }
    // The 0..1 square onto the screen, as the trails' immediate mode maps it.
    const engine::Matrix4x4 toClip = engine::Matrix4x4::Ortho(0, 1, 0, 1, -1, 100);
    auto colourFill = engine::ShaderKernelRegistry::Find("Unlit/Color");
    engine::PixelBuffer& screen = engine::RenderContext::Current().screen();
    const engine::RectInt viewport = screen.bounds();
    for (auto _ : state) {
        for (std::size_t t = 0; t < vertices.size(); ++t)
            engine::ImmediateDraw::Triangles(screen, viewport, toClip, vertices[t], indices[t], nullptr, nullptr,
                                             colourFill.get());
        benchmark::DoNotOptimize(screen.Get(640, 360));
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ScratchTrails", ScratchTrails)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("PlainFill", PlainFill)->Repetitions(5)->ReportAggregatesOnly(true);
    benchsupport::RunAndPrintTimeRatio(
        "ScratchTrails", "PlainFill",
        "%d trails into %d x %d: ratio scratch surface / plain fill = %.2f (goal: at most 2)\n", TRAILS, WIDTH, HEIGHT);
    return 0;
}
