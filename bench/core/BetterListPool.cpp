// A list that grows to N elements and is released, over and over: BetterList against std::vector.
// Goal: once its pool is warm, BetterList allocates nothing per cycle (std::vector allocates on every growth).
#include "core/services/BetterList.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<long long> g_allocations{0};
}

// Kept out of line: inlined into one caller, the pairing of this operator new with free reads as a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

class AllocationReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("allocs_per_cycle");
            if (!run.error_occurred && it != run.counters.end()) perCycle[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perCycle;
};

void BetterListGrowRelease(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BetterList<int> list;
    for (int i = 0; i < n; ++i) list.Add(i); // warms the pool
    list.Release();
    long long before = g_allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) list.Add(i);
        benchmark::DoNotOptimize(list.buffer.data());
        list.Release();
    }
    state.counters["allocs_per_cycle"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void VectorGrowDrop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    long long before = g_allocations.load();
    for (auto _ : state) {
        std::vector<int> list;
        for (int i = 0; i < n; ++i) list.push_back(i);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["allocs_per_cycle"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BetterListGrowRelease", BetterListGrowRelease)->Arg(10)->Arg(1000)->Arg(100000);
    benchmark::RegisterBenchmark("VectorGrowDrop", VectorGrowDrop)->Arg(10)->Arg(1000)->Arg(100000);
    AllocationReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool met = true;
    for (const auto& [name, allocations] : reporter.perCycle) {
        if (name.rfind("BetterListGrowRelease", 0) != 0) continue;
        std::printf("%s: %.3f allocations per cycle (goal 0)\n", name.c_str(), allocations);
        met = met && allocations == 0.0;
    }
    benchmark::Shutdown();
    return met ? 0 : 1;
}
