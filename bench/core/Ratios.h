// Runs the registered benchmarks and then prints each measured benchmark's
// time as a ratio of its baseline from the same run, so figures compare
// across machines; with repetitions, of the medians. Include once per program, in place of BENCHMARK_MAIN.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const double t = r.GetAdjustedRealTime() * nanosPer(r.time_unit);
            if (r.run_type == Run::RT_Iteration)
                repetitions[r.run_name.str()].push_back(t);
            else if (r.aggregate_name == "median")
                medians[r.run_name.str()] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median of a benchmark's repetitions: the library's own aggregate
    // when it computed one (the only figure left with
    // --benchmark_report_aggregates_only), else the median of the
    // repetitions seen; never just the last repetition.
    bool median(const std::string& name, double& out) const {
        if (auto m = medians.find(name); m != medians.end()) return out = m->second, true;
        auto r = repetitions.find(name);
        if (r == repetitions.end() || r->second.empty()) return false;
        std::vector<double> v = r->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        out = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        return true;
    }
    std::map<std::string, std::vector<double>> repetitions;
    std::map<std::string, double> medians;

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
        double mv = 0, bv = 0, ov = 0;
        if (!reporter.median(r.measured, mv) || !reporter.median(r.baseline, bv)) continue;
        if (r.overhead) {
            if (!reporter.median(r.overhead, ov)) continue;
            mv -= ov;
            bv -= ov;
        }
        std::printf("ratio %-44s %8.2f  (%s / %s)\n", r.label, bv > 0 ? mv / bv : 0.0, r.measured, r.baseline);
    }
    return 0;
}

}  // namespace inkbench
