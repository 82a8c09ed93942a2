/*
 * Runs the registered benchmarks through a console reporter that also remembers a time per
 * function name, then divides one remembered time by another. RunAndCompare completes the command
 * line, initializes the library, runs everything and asks the reporter for both times. The
 * benchmarks must be registered under the names passed in before it is called.
 */
#pragma once
// Runs the registered benchmarks (five repetitions unless told otherwise) and prints the median time of the
// bound path over the median time of the raw C API path.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace luabench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const std::string name = run.run_name.function_name;
            // Medians exist only when a benchmark is repeated; plain runs are kept apart as a
            // fallback, the last one replacing those before it.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_single[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Zero means that nothing was recorded under the name, for instance because a filter left it
    // out; RunAndCompare then prints no ratio.
    double Time(const std::string& name) const {
        if (auto it = m_median.find(name); it != m_median.end()) return it->second;
        if (auto it = m_single.find(name); it != m_single.end()) return it->second;
        return 0.0;
    }

private:
    std::map<std::string, double> m_median;
    std::map<std::string, double> m_single;
};

inline int RunAndCompare(int argc, char** argv, const std::string& ours, const std::string& raw,
                         const char* what, double goal = 1.5) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    // 23 is the length of the flag's name without its value, so "--benchmark_repetitions=3"
    // matches.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
    // Static writable arrays, because the library takes char* arguments and these must outlive the
    // vector of pointers.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions);
        args.push_back(aggregatesOnly);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double a = reporter.Time(ours);
    const double b = reporter.Time(raw);
    if (a > 0 && b > 0) std::printf("%s: ratio ours / raw = %.3f (goal: at most %.1f)\n", what, a / b, goal);
    return 0;
}

} // namespace luabench
