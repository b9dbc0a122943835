// Runs the registered benchmarks and then prints each measured benchmark's
// time as a ratio of its baseline from the same run, so figures compare
// across machines. Include once per program, in place of BENCHMARK_MAIN.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace inkbench {

struct Ratio {
    const char* label;
    const char* measured;
    const char* baseline;
    // Taken off both before dividing (a frame both sides pay), or nullptr.
    const char* overhead = nullptr;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures are read by people and by scripts.
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                nanos[r.benchmark_name()] = r.GetAdjustedRealTime() * nanosPer(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanos;

private:
    static double nanosPer(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1;
        }
    }
};

inline int runWithRatios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : ratios) {
        const auto m = reporter.nanos.find(r.measured);
        const auto b = reporter.nanos.find(r.baseline);
        if (m == reporter.nanos.end() || b == reporter.nanos.end()) continue;
        double mv = m->second, bv = b->second;
        if (r.overhead) {
            const auto o = reporter.nanos.find(r.overhead);
            if (o == reporter.nanos.end()) continue;
            mv -= o->second;
            bv -= o->second;
        }
        std::printf("ratio %-44s %8.2f  (%s / %s)\n", r.label, bv > 0 ? mv / bv : 0.0, r.measured, r.baseline);
    }
    return 0;
}

}  // namespace inkbench
