// JSONObject reading a 1 MiB catalogue answer against nlohmann-json reading the same text.
// Goal: JSONObject at least as fast (ratio JSONObject / nlohmann at most 1.0).
#include "core/services/JSONObject.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench/support/ComparisonReporter.h"

#include <map>
#include <string>
#include <vector>

namespace {

// A server answer listing games, as the catalogue sends it: nested objects, arrays, texts, numbers, flags.
std::string CatalogueText(std::size_t targetSize) {
    std::string text = R"({"code":0,"msg":"ok","data":{"version":"2.4.1","games":[)";
    // The size is tested before each entry, so the text passes the target by at most one entry
    // plus the closing brackets.
    for (int i = 0; text.size() < targetSize; ++i) {
        if (i > 0) text += ',';
        const std::string n = std::to_string(i);
        text += R"({"id":"com.example.game)" + n + R"(","name":"Game )" + n + R"( \u00e9t\u00e9","version":)" +
                std::to_string(i % 40 + 1) + R"(,"size":)" + std::to_string(1048576 + i * 977) +
                R"(,"price":)" + std::to_string(i % 5) + R"(.99,"free":)" + (i % 3 ? "true" : "false") +
                R"(,"icon":"https:\/\/cdn.example.com\/icons\/)" + n + R"(.png","tags":["new","puzzle","age)" +
                std::to_string(i % 6 + 3) + R"("],"bundles":[{"name":"ui","hash":"0123456789abcdef0123456789abcdef","size":20480},{"name":"scenes","hash":"fedcba9876543210fedcba9876543210","size":409600}],"extra":null})";
    }
    return text + "]}}";
}

// Built once and then shared, so both parsers read the very same bytes.
const std::string& Text() {
    static const std::string text = CatalogueText(std::size_t{1} << 20);
    return text;
}

void JSONObjectParse(benchmark::State& state) {
    for (auto _ : state) {
        // The object is also destroyed within the iteration, so freeing the parsed tree counts on
        // this side as it does in NlohmannParse.
        JSONObject object(Text());
        benchmark::DoNotOptimize(object.Length());
    }
    // Text size times iterations lets the console show bytes per second beside the time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

void NlohmannParse(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json object = nlohmann::json::parse(Text());
        benchmark::DoNotOptimize(object.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("JSONObjectParse", JSONObjectParse)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("NlohmannParse", NlohmannParse)->Repetitions(5)->ReportAggregatesOnly(true);
    // Text().size() is evaluated before the call starts, so the catalogue is already built when
    // the first timed iteration runs.
    const bool printed = benchsupport::RunAndPrintTimeRatio(
        "JSONObjectParse", "NlohmannParse",
        "JSON catalogue of %zu bytes: ratio JSONObject / nlohmann = %.3f (goal: at most 1.0)\n", Text().size());
    return printed ? 0 : 1;
}
