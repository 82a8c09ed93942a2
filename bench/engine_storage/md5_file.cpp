// MD5 of a 256 MiB file through Md5::OfFile against a one-shot Md5::Of of the same bytes in memory.
// Goal: the file path runs at no less than 0.9 of the in-memory throughput.
#include "bench/support/ComparisonReporter.h"
#include "bench/support/RandomBytes.h"
#include "bench/support/TempFolder.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Md5.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Hashes the same 256 MiB twice over, once from a file and once from memory, and compares the byte
// rates. main fills the shared buffer, writes it to a temporary folder and only then registers the
// benchmarks, which rely on both being ready.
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
    const std::filesystem::path folder = benchsupport::MakeTempFolder("bench-md5-");
    if (folder.empty()) {
        std::perror("mkdtemp");
        return 1;
    }
    g_file = folder / "blob.bin";
    g_bytes = benchsupport::RandomBytes(SIZE, 0x9E3779B97F4A7C15ull);
    // The buffer stays in memory after the write, because Md5OfMemory hashes it as the counterpart
    // of the file.
    if (!engine::AtomicFile::Write(g_file, g_bytes)) {
        std::fprintf(stderr, "cannot write %s\n", g_file.c_str());
        return 1;
    }

    // Wall time is used because waiting for the disk does not show up in CPU time. Both benchmarks
    // need the same clock, or the ratio would compare unlike rates.
    benchmark::RegisterBenchmark("Md5OfFile", Md5OfFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    benchmark::RegisterBenchmark("Md5OfMemory", Md5OfMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    benchsupport::RunAndPrintRatio("Md5OfFile", "Md5OfMemory", "bytes_per_second",
                                   "md5 file/memory throughput ratio: %.3f (goal >= 0.9)\n");
    std::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot spoil a run whose result
    // is already printed.
    std::filesystem::remove_all(folder, ec);
    return 0;
}
