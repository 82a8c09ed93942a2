// MD5 of a 256 MiB file through Md5::OfFile against a one-shot Md5::Of of the same bytes in memory.
// Goal: the file path runs at no less than 0.9 of the in-memory throughput.
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Md5.h"
#include "RateReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t SIZE = std::size_t{256} << 20;

std::string g_bytes;
std::filesystem::path g_file;

void Md5OfFile(benchmark::State& state) {
    for (auto _ : state) {
        auto digest = engine::Md5::OfFile(g_file);
        if (!digest) state.SkipWithError("file unreadable");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SIZE));
}

void Md5OfMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto digest = engine::Md5::Of(g_bytes);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SIZE));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-md5-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path folder = pattern;
    g_file = folder / "blob.bin";
    g_bytes.resize(SIZE);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < SIZE; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&g_bytes[i], &state, 8);
    }
    if (!engine::AtomicFile::Write(g_file, g_bytes)) {
        std::fprintf(stderr, "cannot write %s\n", g_file.c_str());
        return 1;
    }

    benchmark::RegisterBenchmark("Md5OfFile", Md5OfFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    benchmark::RegisterBenchmark("Md5OfMemory", Md5OfMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double file = reporter.Rate("Md5OfFile"), memory = reporter.Rate("Md5OfMemory");
    if (file > 0 && memory > 0)
        std::printf("md5 file/memory throughput ratio: %.3f (goal >= 0.9)\n", file / memory);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    benchmark::Shutdown();
    return 0;
}
