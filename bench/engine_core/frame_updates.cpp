// One frame of 10,000 components that have Update, beside a plain loop making the same virtual calls on the
// same components: the difference is what the frame loop itself costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"

namespace {

constexpr int COUNT = 10000;

struct Spinner : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};


void BM_FrameWithUpdates(benchmark::State& state) {
    engine::Log::SetConsoleEcho(false);
    engine::Runtime rt;
    for (int i = 0; i < COUNT; ++i) engine::SceneObject::Create("s")->AddComponent<Spinner>();
    rt.Step(1.0f / 60);
    for (auto _ : state) rt.Step(1.0f / 60);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::Log::SetConsoleEcho(false);
    engine::Runtime rt;
    std::vector<engine::Component*> objects;
    for (int i = 0; i < COUNT; ++i) objects.push_back(engine::SceneObject::Create("s")->AddComponent<Spinner>());
    for (auto _ : state) {
        for (engine::Component* o : objects) o->Update();
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_FrameWithUpdates);
BENCHMARK(BM_PlainVirtualLoop);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::RunAndPrintTimeRatio("BM_FrameWithUpdates", "BM_PlainVirtualLoop",
                                       "frame / plain loop time ratio: %.2f (goal: at most 1.5)\n");
    return 0;
}
