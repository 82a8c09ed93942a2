#pragma once
// The common ending of a benchmark program that measures one path beside a plain peer: console output while
// the benchmarks run, then a line with the ratio of the two figures and the goal it is held to.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Console output plus, per benchmark function, its real time (the median of its repetitions, or the time of its
// single run when it ran once) and the last value of each counter of its single runs.
class ComparisonReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_median[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                m_single[name] = run.GetAdjustedRealTime();
                for (const auto& [counter, value] : run.counters) m_counters[name][counter] = value.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Runs the benchmarks the command line selects through this reporter, then shuts the library down.
    void RunBenchmarks() {
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
    }

    // 0 when the function did not run.
    double Time(const std::string& function) const {
        if (auto it = m_median.find(function); it != m_median.end()) return it->second;
        if (auto it = m_single.find(function); it != m_single.end()) return it->second;
        return 0.0;
    }
    // A counter such as "bytes_per_second"; 0 when the function did not run or has no such counter.
    double Counter(const std::string& function, const std::string& counter) const {
        auto it = m_counters.find(function);
        if (it == m_counters.end()) return 0.0;
        auto value = it->second.find(counter);
        return value == it->second.end() ? 0.0 : value->second;
    }

    // Prints `format` with `args` and, for its last conversion, the ratio of the first function's figure over
    // the second's: their times, or the named counter of each when `counter` is given. False, and nothing
    // printed, when either figure is missing.
    template <typename... Args>
    bool PrintRatio(const std::string& numerator, const std::string& denominator, const char* counter,
                    const char* format, Args... args) const {
        const double top = counter ? Counter(numerator, counter) : Time(numerator);
        const double bottom = counter ? Counter(denominator, counter) : Time(denominator);
        if (top <= 0 || bottom <= 0) return false;
        std::printf(format, args..., top / bottom);
        return true;
    }

private:
    std::map<std::string, double> m_median;
    std::map<std::string, double> m_single;
    std::map<std::string, std::map<std::string, double>> m_counters;
};

// The whole ending of a program with one comparison: runs the benchmarks the command line selects and prints
// the ratio of the two functions' figures as ComparisonReporter::PrintRatio does (their times when `counter`
// is null). False when either is missing.
template <typename... Args>
bool RunAndPrintRatio(const std::string& numerator, const std::string& denominator, const char* counter,
                      const char* format, Args... args) {
    ComparisonReporter reporter;
    reporter.RunBenchmarks();
    return reporter.PrintRatio(numerator, denominator, counter, format, args...);
}
template <typename... Args>
bool RunAndPrintTimeRatio(const std::string& numerator, const std::string& denominator, const char* format,
                          Args... args) {
    return RunAndPrintRatio(numerator, denominator, nullptr, format, args...);
}

// benchmark::Initialize, with `repetitions` repetitions reported as aggregates only unless the command line
// asks for its own number.
inline void InitializeRepeated(int argc, char** argv, int repetitions) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
    std::string repetitionsFlag = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitionsFlag.data());
        args.push_back(aggregatesOnly.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

} // namespace benchsupport
