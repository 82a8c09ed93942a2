// Strokes of 200 points drawn through Paint.DrawLine on a 512 x 512 canvas (colour mode, a 32 x 32 soft brush,
// two pixels between points, spacing 1), beside a plain loop that blends the same brush stamps into an RGBA
// buffer and makes the same one full-canvas pass per call. The program prints how many times slower the
// component is than the plain loop; the goal is at most 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "bench/toolkit/SoftBrush.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/paint/Paint.h"

namespace {

using benchsupport::BRUSH;
using benchsupport::BrushAlpha;
using benchsupport::Byte;
using benchsupport::Rgba;

constexpr int SIZE = 512;
constexpr int POINTS = 200;

// The stroke's points in canvas pixels: a gentle arc across the canvas, two pixels apart.
std::vector<engine::Vector2> StrokePoints() {
    std::vector<engine::Vector2> points;
    for (int i = 0; i < POINTS; ++i) {
        float x = 56.0f + 2.0f * static_cast<float>(i);
        points.emplace_back(x, 256.0f + 60.0f * std::sin(static_cast<float>(i) / 40.0f));
    }
    return points;
}

void PaintDrawLine(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    engine::Runtime runtime;
    RegisterToolkitTypes();
    auto* paint = engine::SceneObject::Create("Canvas")->AddComponent<Paint>();
    paint->brushTexture = benchsupport::MakeBrush();
    paint->brushColor = engine::Color(1, 0, 0, 1);
    paint->ClearWithNewSize(SIZE, SIZE, engine::Color::white);
    std::vector<engine::Vector3> world;
    for (const auto& p : StrokePoints()) world.emplace_back((p.x - SIZE / 2) / 100.0f, (p.y - SIZE / 2) / 100.0f, 0.0f);
    for (auto _ : state) {
        paint->Clear(engine::Color::white);
        for (const auto& w : world) paint->DrawLine(w);
        benchmark::DoNotOptimize(paint->tempLayer()->buffer().data());
    }
}

// The same work by hand: stamps blended over a coverage buffer at the same spacing, then one pass writing the
// strokes' look (the brush colour with the coverage as alpha) into a second buffer.
void PlainLoop(benchmark::State& state) {
    std::vector<float> brush;
    for (int y = 0; y < BRUSH; ++y)
        for (int x = 0; x < BRUSH; ++x) brush.push_back(BrushAlpha(x, y));
    std::vector<Rgba> coverage(SIZE * SIZE), temp(SIZE * SIZE);
    const std::vector<engine::Vector2> points = StrokePoints();
    const float colour[3] = {1, 0, 0};
    for (auto _ : state) {
        std::fill(coverage.begin(), coverage.end(), Rgba{255, 255, 255, 0});
        std::fill(temp.begin(), temp.end(), Rgba{255, 255, 255, 0});
        float remainder = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::vector<engine::Vector2> stamps;
            if (i == 0) {
                stamps.push_back(points[0]);
            } else {
                float dist = engine::Vector2::Distance(points[i - 1], points[i]);
                int count = static_cast<int>(std::floor(dist + remainder));
                for (int k = 0; k < count; ++k)
                    stamps.push_back(engine::Vector2::Lerp(points[i - 1], points[i], (1 - remainder + k) / dist));
                remainder = std::fmod(dist + remainder, 1.0f);
            }
            for (const auto& s : stamps) {
                int x0 = static_cast<int>(std::lround(s.x)) - BRUSH / 2, y0 = static_cast<int>(std::lround(s.y)) - BRUSH / 2;
                for (int y = 0; y < BRUSH; ++y) {
                    Rgba* row = coverage.data() + static_cast<std::size_t>(y0 + y) * SIZE + x0;
                    for (int x = 0; x < BRUSH; ++x) {
                        float a = brush[static_cast<std::size_t>(y * BRUSH + x)];
                        Rgba& d = row[x];
                        float k = 1 - a;
                        d = Rgba{Byte(colour[0] * a + d.r / 255.0f * k), Byte(colour[1] * a + d.g / 255.0f * k),
                                 Byte(colour[2] * a + d.b / 255.0f * k), Byte(a + d.a / 255.0f * k)};
                    }
                }
            }
            for (std::size_t p = 0; p < coverage.size(); ++p)
                temp[p] = Rgba{Byte(colour[0]), Byte(colour[1]), Byte(colour[2]), coverage[p].a};
        }
        benchmark::DoNotOptimize(temp.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("PaintDrawLine", PaintDrawLine)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainLoop", PlainLoop)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    const bool printed = benchsupport::RunAndPrintTimeRatio(
        "PaintDrawLine", "PlainLoop",
        "Strokes of %d points on %d x %d: ratio Paint.DrawLine / plain loop = %.3f (goal: at most 2)\n", POINTS, SIZE,
        SIZE);
    return printed ? 0 : 1;
}
