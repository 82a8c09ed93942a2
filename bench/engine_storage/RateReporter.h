#pragma once
// Console output plus the measured throughput of each benchmark, so that a program can print ratios.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) m_rates[run.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Bytes per second of the named benchmark function, 0 when it did not run.
    double Rate(const std::string& function) const {
        auto it = m_rates.find(function);
        return it == m_rates.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_rates;
};
