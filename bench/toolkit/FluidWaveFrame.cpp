// One frame of a fluid surface with ten live ripples (the defaults: 12 x 15 surface vertices, each lifted by
// the sum of the ripples' heights, then normals and mesh), beside a plain loop that computes the same height
// sums into an array. Prints the ratio; the goal is at most 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/effects/KXFluidWave.h"

namespace {

constexpr int RIPPLES = 10;

// The runtime member is constructed before the constructor body runs, so it exists when the body
// creates the fluid object. Ripple centres lie on a circle of radius 4, 0.6 radians apart; the
// tenth is at 5.4, short of a full turn, so no two coincide.
struct Scene {
    engine::Runtime runtime;
    KXFluidWave* fluid = nullptr;

    Scene() {
        engine::Log::SetConsoleEcho(false);
        RegisterToolkitTypes();
        auto* o = engine::SceneObject::Create("Fluid");
        fluid = o->AddComponent<KXFluidWave>();
        runtime.Step(1.0f / 60);
        // Ripples that never end, spread over the surface, already running.
        for (int i = 0; i < RIPPLES; ++i)
            fluid->AddWaveInLocalPosition(engine::Vector2(std::cos(i * 0.6f) * 4, std::sin(i * 0.6f) * 4), 5, 1, 3, 0.1f,
                                          -1, 0.5f, 6);
        for (int i = 0; i < 30; ++i) runtime.Step(1.0f / 60);
    }
};

// Built on the first call and then kept, so both benchmarks and their repetitions use one surface
// and set-up is not repeated.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void FluidWaveFrame(benchmark::State& state) {
    KXFluidWave* fluid = TheScene().fluid;
    for (auto _ : state) {
        fluid->Update();
        benchmark::DoNotOptimize(fluid->mMesh->vertices[90].y);
    }
}

void PlainHeightSums(benchmark::State& state) {
    KXFluidWave* fluid = TheScene().fluid;
    // This index is inclusive, hence the + 1 in the array size and the <= in the copy loop.
    const int end = fluid->mWaveVerticeEndIndex;
    std::vector<float> x(static_cast<std::size_t>(end) + 1), z(x.size()), y(x.size());
    for (int v = 0; v <= end; ++v) {
        x[static_cast<std::size_t>(v)] = fluid->mVertices[static_cast<std::size_t>(v)].x;
        z[static_cast<std::size_t>(v)] = fluid->mVertices[static_cast<std::size_t>(v)].z;
    }
    // Copied outside the timed loop, so every iteration sums the same ripples at the same moment.
    const std::vector<KXWaveInfo> waves = fluid->mWaves;
    const float base = fluid->BaseHeight();
    for (auto _ : state) {
        for (std::size_t v = 0; v < x.size(); ++v) {
            float sum = base;
            for (const KXWaveInfo& w : waves) {
                const float dx = x[v] - w.Position.x, dz = z[v] - w.Position.y;
                const float d = std::sqrt(dx * dx + dz * dz);
                // A ripple takes d / MoveSpeed to arrive. With Time 0.5 and MoveSpeed 5, a vertex
                // 2 away gets t = 0.1; one 4 away would get -0.3, is held at 0, and sin(0) adds
                // nothing.
                const float t = std::max(0.0f, w.Time - d / w.MoveSpeed);
                float amplitude = w.MaxRange;
                // A negative Duration skips this fade.
                if (w.Duration >= 0 && t > w.Duration) amplitude -= (t - w.Duration) * w.DestoryDamping;
                // Without the floor at 0, distant vertices would get an inverted wave: MaxRange 1
                // with Damping 0.1 reaches 0 at distance 10.
                amplitude = std::max(0.0f, amplitude - d * w.Damping);
                sum += amplitude * std::sin(t * w.Frequency);
            }
            y[v] = std::max(0.0f, sum);
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The reporter stores times under these names, so they must match the ones passed to
    // RunAndPrintTimeRatio.
    benchmark::RegisterBenchmark("FluidWaveFrame", FluidWaveFrame)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("PlainHeightSums", PlainHeightSums)->Repetitions(5)->ReportAggregatesOnly(true);
    benchsupport::RunAndPrintTimeRatio(
        "FluidWaveFrame", "PlainHeightSums",
        "one frame with %d ripples: ratio fluid surface / plain height sums = %.2f (goal: at most 2)\n", RIPPLES);
    return 0;
}
