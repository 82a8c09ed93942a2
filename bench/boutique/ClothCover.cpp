// Painting a 256 x 256 garment over a region of a 2048 x 2048 page (the cloth render's quad drawn with the
// cloth shader into the page's render texture) against a plain copy of the same pixels, row by row.
// Goal: the cover at most 2x the plain row copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "boutique/skeleton/SkeletonClothRender.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/skeleton/SkeletonShaders.h"

namespace {

constexpr int PAGE = 2048;
constexpr int GARMENT = 256;
// The whole garment has to fit on the page: it covers columns 512 to 767 and rows 768 to 1023 of
// 2048.
constexpr int AT_X = 512, AT_Y = 768; // the region's bottom-left pixel on the page

std::shared_ptr<engine::Texture2D> Garment() {
    auto t = std::make_shared<engine::Texture2D>(GARMENT, GARMENT);
    std::vector<engine::Color32> px(static_cast<std::size_t>(GARMENT) * GARMENT);
    // With a width of 256 the low byte of i is the column and the next byte the row, so every
    // pixel is different: i = 259 gives red 3 and green 1, the pixel at (3, 1).
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = engine::Color32(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 90, 255);
    t->SetPixels32(px);
    // Point sampling takes single texels without blending, which the exact comparison after the
    // timed loop relies on.
    t->filterMode = engine::FilterMode::Point;
    t->Apply();
    return t;
}

void ClothCover(benchmark::State& state) {
    engine::RenderTexture page(PAGE, PAGE, 0);
    page.Create();
    const auto garment = Garment();
    // Left, top, right and bottom as fractions of the page, here 0.25, 0.5, 0.375 and 0.375. The
    // top comes before the bottom.
    const engine::Vector4 rect(static_cast<float>(AT_X) / PAGE, static_cast<float>(AT_Y + GARMENT) / PAGE,
                               static_cast<float>(AT_X + GARMENT) / PAGE, static_cast<float>(AT_Y) / PAGE);
    for (auto _ : state) {
        SkeletonClothRender::RenderToRenderTexture(&page, garment, rect, false, 0);
        benchmark::DoNotOptimize(page.GetPixel(AT_X, AT_Y));
    }
    // Checked once, outside the timing. The column and row differ, so a flipped or transposed
    // garment fails as well as a misplaced one.
    if (engine::Color32(page.GetPixel(AT_X + 3, AT_Y + 1)) != garment->GetPixel32(3, 1))
        state.SkipWithError("the cover did not land on the region");
}

void PlainRowCopy(benchmark::State& state) {
    std::vector<engine::Color32> page(static_cast<std::size_t>(PAGE) * PAGE);
    const auto garment = Garment();
    const auto& src = garment->pixels();
    for (auto _ : state) {
        // One copy per row, because the rows of the region lie a full page width apart; the first
        // starts at index 768 * 2048 + 512 = 1573376.
        for (int row = 0; row < GARMENT; ++row)
            std::memcpy(&page[static_cast<std::size_t>(AT_Y + row) * PAGE + AT_X], &src[static_cast<std::size_t>(row) * GARMENT],
                        GARMENT * sizeof(engine::Color32));
        benchmark::DoNotOptimize(page.data());
        // Together with the line above, makes the compiler treat the page as read, so it cannot
        // drop the copies.
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Log::SetConsoleEcho(false);
    // Lives until main returns, so it is there for the shader registration and for all the runs.
    engine::Runtime runtime;
    engine::skeleton::SkeletonShaders::Register();
    // Runs five times and reports only the aggregates. The names registered here are the ones
    // passed to the ratio printer below, so they change together.
    benchmark::RegisterBenchmark("ClothCover", ClothCover)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("PlainRowCopy", PlainRowCopy)->Repetitions(5)->ReportAggregatesOnly(true);
    benchsupport::RunAndPrintTimeRatio(
        "ClothCover", "PlainRowCopy",
        "%d x %d cover into a %d x %d page: ratio cover / plain row copy = %.2f (goal: at most 2)\n", GARMENT, GARMENT,
        PAGE, PAGE);
    return 0;
}
