// Hit testing and mesh rebuilding of a busy screen: a canvas of 40 x 25 images, some masked and rounded.
#include <benchmark/benchmark.h>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundedCorners.h"

using namespace engine;

namespace {

// Builds a canvas of 25 rows with 40 images each and measures three costs on it: finding what lies
// under a point, rebuilding all 1000 meshes, and stepping a whole frame. Each benchmark makes its
// own screen before its timed loop. The constructor can create objects at once because the runtime
// member is initialised before its body runs, and it ends with one step so that first-frame work
// is not measured.
struct Screen40x25 {
    Screen40x25() {
        Log::SetConsoleEcho(false);
        SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
        for (int y = 0; y < 25; ++y) {
            SceneObject* row = SceneObject::Create("Row");
            row->SetParent(canvas->gameObject(), false);
            auto* rowRect = row->AddComponent<RectTransform>();
            rowRect->SetSizeDelta({1920, 40});
            // Offsets run from -520 to 512 in steps of 43, leaving gaps of 3 between rows 40 high.
            // The 12 odd rows are the masked ones.
            rowRect->SetAnchoredPosition({0, -520.0f + y * 43});
            if (y % 2) row->AddComponent<RectMask2D>();
            for (int x = 0; x < 40; ++x) {
                SceneObject* o = SceneObject::Create("Cell");
                o->SetParent(row, false);
                auto* rect = o->AddComponent<RectTransform>();
                rect->SetSizeDelta({44, 40});
                // Offsets run from -936 to 936 in steps of 48, leaving gaps of 4 between cells 44
                // wide. Every fourth column is rounded, which makes 250 cells.
                rect->SetAnchoredPosition({-936.0f + x * 48, 0});
                images.push_back(o->AddComponent<Image>());
                if (x % 4 == 0) o->AddComponent<RoundedCorners>()->SetRadius(8);
            }
        }
        rt.Step(1.0f / 60);
    }
    Runtime rt;
    std::vector<Image*> images;
};

void BM_RaycastAll(benchmark::State& state) {
    Screen40x25 screen;
    EventSystem* es = EventSystem::current;
    PointerEventData data(es);
    std::vector<RaycastResult> hits;
    int i = 0;
    for (auto _ : state) {
        // Moves the point around without the cost of a random generator. Step 20 gives (1940 %
        // 1920, 1220 % 1080) = (20, 140), and the sequence of points repeats after 17,280 steps.
        data.position = Vector2(static_cast<float>((i * 97) % 1920), static_cast<float>((i * 61) % 1080));
        es->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
}
BENCHMARK(BM_RaycastAll);

void BM_RebuildAllMeshes(benchmark::State& state) {
    Screen40x25 screen;
    for (auto _ : state) {
        for (Image* image : screen.images) {
            image->SetVerticesDirty();
            image->RebuildIfDirty();
        }
    }
    // One item is one image, so the rate reads as meshes rebuilt per second.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(screen.images.size()));
}
BENCHMARK(BM_RebuildAllMeshes);

void BM_Frame(benchmark::State& state) {
    Screen40x25 screen;
    // Nothing on the screen is changed between steps, so this is the cost of a frame at rest.
    for (auto _ : state) screen.rt.Step(1.0f / 60);
}
BENCHMARK(BM_Frame);

} // namespace

BENCHMARK_MAIN();
