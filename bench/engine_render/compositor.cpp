// The compositor drawing 500 scattered sprites (a 64 x 64 texture each) into a 1280 x 720 screen frame,
// against a plain copy of the same number of pixels (500 * 64 * 64). No goal is set yet: the program prints
// how many times slower composing is than copying.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int SPRITES = 500;
constexpr int SIDE = 64;
constexpr std::int64_t PIXELS = std::int64_t{SPRITES} * SIDE * SIDE;

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) m_rates[run.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Rate(const std::string& name) const {
        auto it = m_rates.find(name);
        return it == m_rates.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_rates;
};

std::uint32_t g_random = 0x2545F491u;
std::uint32_t Next() {
    g_random ^= g_random << 13;
    g_random ^= g_random >> 17;
    g_random ^= g_random << 5;
    return g_random;
}

// A screen with a pixel camera and the sprites, some translucent, at fixed pseudo-random places.
struct Scene {
    engine::Runtime runtime;

    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.screen.width = WIDTH;
        o.screen.height = HEIGHT;
        o.screen.safeArea = engine::Rect(0, 0, WIDTH, HEIGHT);
        return o;
    }

    Scene() : runtime(Options()) {
        engine::Log::SetConsoleEcho(false);
        auto* cameraObject = engine::SceneObject::Create("Camera");
        cameraObject->transform()->SetPosition(engine::Vector3(WIDTH / 2.0f, HEIGHT / 2.0f, -10));
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = HEIGHT / 2.0f;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        for (int i = 0; i < SPRITES; ++i) {
            auto texture = std::make_shared<engine::Texture2D>(SIDE, SIDE);
            std::vector<engine::Color32> pixels(SIDE * SIDE);
            std::uint8_t alpha = i % 4 == 0 ? 160 : 255;
            for (auto& p : pixels) p = engine::Color32(Next() & 255, Next() & 255, Next() & 255, alpha);
            texture->SetPixels32(pixels);
            texture->filterMode = i % 2 ? engine::FilterMode::Point : engine::FilterMode::Bilinear;
            texture->Apply();
            auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, SIDE, SIDE), engine::Vector2(0, 0), 1.0f);
            auto* o = engine::SceneObject::Create("Sprite");
            o->transform()->SetPosition(engine::Vector3(static_cast<float>(Next() % (WIDTH - SIDE)),
                                                        static_cast<float>(Next() % (HEIGHT - SIDE)), 0));
            auto* r = o->AddComponent<engine::SpriteRenderer>();
            r->sprite = sprite;
            r->sortingOrder = static_cast<int>(Next() % 8);
        }
    }
};

void ComposeSprites(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        engine::Compositor::RenderScreen();
        benchmark::DoNotOptimize(engine::Compositor::screenFrame().data());
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}

void CopyPixels(benchmark::State& state) {
    std::vector<engine::Color32> from(static_cast<std::size_t>(PIXELS), engine::Color32(1, 2, 3, 4));
    std::vector<engine::Color32> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(engine::Color32));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}

BENCHMARK(ComposeSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyPixels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double compose = reporter.Rate("ComposeSprites"), copy = reporter.Rate("CopyPixels");
    if (compose > 0 && copy > 0)
        std::printf("Composing 500 sprites of 64 x 64 takes %.1f times as long as copying their pixels\n", copy / compose);
    benchmark::Shutdown();
    return 0;
}
