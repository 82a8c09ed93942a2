// CRC-32 of a 64 MiB buffer through Crc32::Of against zlib's crc32 on the same buffer.
// Goal: ours runs at no less than zlib's throughput.
#include "bench/support/ComparisonReporter.h"
#include "bench/support/RandomBytes.h"
#include "engine/storage/Crc32.h"

#include <cstdio>
#include <string>
#include <zlib.h>

namespace {

// Computes both checksums over one shared 64 MiB buffer, first to see that they agree and then to
// compare their speed. The buffer is filled in main before anything runs, since both benchmarks
// only read it.
constexpr std::size_t SIZE = std::size_t{64} << 20;
std::string g_bytes;

void Crc32Ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::Crc32::Of(g_bytes.data(), g_bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SIZE));
}

void Crc32Zlib(benchmark::State& state) {
    const auto* bytes = reinterpret_cast<const Bytef*>(g_bytes.data());
    // crc32_z takes the length as a size_t, where plain crc32 takes an unsigned int; 0 is the
    // starting value for a new checksum.
    for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, bytes, g_bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SIZE));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_bytes = benchsupport::RandomBytes(SIZE, 0x2545F4914F6CDD1Dull);
    if (engine::Crc32::Of(g_bytes) != crc32_z(0, reinterpret_cast<const Bytef*>(g_bytes.data()), g_bytes.size())) {
        std::fprintf(stderr, "Crc32::Of disagrees with zlib\n");
        return 1;
    }
    // Registered here and not by macro, after the check, so a mismatch ends the program before any
    // timing. The names must match those given to RunAndPrintRatio.
    benchmark::RegisterBenchmark("Crc32Ours", Crc32Ours)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("Crc32Zlib", Crc32Zlib)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchsupport::RunAndPrintRatio("Crc32Ours", "Crc32Zlib", "bytes_per_second",
                                   "crc32 ours/zlib throughput ratio: %.3f (goal >= 1.0)\n");
    return 0;
}
