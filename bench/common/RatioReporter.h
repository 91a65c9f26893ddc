#pragma once

// Prints the usual table, keeps each benchmark's time, and prints our figures next to their
// baselines after it. Ratios come from one run: the median of the repetitions when the program
// is run with --benchmark_repetitions (bench/run.sh asks for 5), else the single measurement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes: the comparison lines follow in plain text.
    RatioReporter() : ConsoleReporter(OO_Tabular) { }

    // The library's context lines without its warning of a debug build. Debian ships one
    // build of the library, optimised but compiled without NDEBUG, so every run warns of a
    // debug library; what NDEBUG leaves on is the library's own checks, outside the timed loops,
    // which run in our optimised code.
    bool ReportContext(const Context& context) override
    {
        std::ostream& errors = GetErrorStream();
        std::ostringstream lines;
        SetErrorStream(&lines);
        const bool go = ConsoleReporter::ReportContext(context);
        SetErrorStream(&errors);
        std::string text = lines.str();
        const std::string debugWarning = "***WARNING*** Library was built as DEBUG. Timings may be affected.\n";
        if (size_t at = text.find(debugWarning); at != std::string::npos)
            text.erase(at, debugWarning.size());
        errors << text;
        return go;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty())
                    name += "/" + run.run_name.args;
                // A median replaces the repetitions it summarises.
                if (median || !_medians.contains(name)) {
                    _seconds[name] = run.GetAdjustedRealTime() * Scale(run.time_unit);
                    if (median)
                        _medians.insert(name);
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Wall-clock seconds per iteration of a benchmark (its name with its arguments, as in
    // "Load/4"), or NaN if it did not run.
    double Seconds(const std::string& name) const
    {
        auto found = _seconds.find(name);
        return found == _seconds.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
    }

    // "what: ours 1.20 ms, name 2.40 ms: 2.00x as fast (goal >= 2x: met)", against the fastest
    // of the baselines that ran; nothing if ours or all of them did not run.
    void PrintSpeedup(
        const char* what, const std::string& ours, std::initializer_list<std::string> baselines, double goal = 0) const
    {
        double oursSeconds = Seconds(ours);
        const std::string* fastest = nullptr;
        for (const std::string& baseline : baselines)
            if (!std::isnan(Seconds(baseline)) && (!fastest || Seconds(baseline) < Seconds(*fastest)))
                fastest = &baseline;
        if (std::isnan(oursSeconds) || !fastest)
            return;
        double ratio = Seconds(*fastest) / oursSeconds;
        std::printf("%s: ours %s, %s %s: %.2fx as fast", what, Format(oursSeconds).c_str(), fastest->c_str(),
            Format(Seconds(*fastest)).c_str(), ratio);
        if (goal > 0)
            std::printf(" (goal >= %.2gx: %s)", goal, ratio >= goal ? "met" : "NOT MET");
        std::printf("\n");
    }

    // "what: ours 45 ns, baseline 30 ns (name): 1.50x its time (goal <= 1.5x)", for goals stated as a cost.
    void PrintCost(const char* what, const std::string& ours, const std::string& baseline, double goal = 0) const
    {
        double oursSeconds = Seconds(ours);
        double baselineSeconds = Seconds(baseline);
        if (std::isnan(oursSeconds) || std::isnan(baselineSeconds))
            return;
        std::printf("%s: ours %s, %s %s: %.2fx its time", what, Format(oursSeconds).c_str(), baseline.c_str(),
            Format(baselineSeconds).c_str(), oursSeconds / baselineSeconds);
        if (goal > 0)
            std::printf(" (goal <= %.2gx: %s)", goal, oursSeconds / baselineSeconds <= goal ? "met" : "NOT MET");
        std::printf("\n");
    }

    // "what: ours 12 us over 30 us without it (name), baseline 8 us (name): 1.50x its time", for
    // a cost that is the difference of two runs.
    void PrintAddedCost(const char* what, const std::string& with, const std::string& without,
        const std::string& baseline, double goal = 0) const
    {
        double added = Seconds(with) - Seconds(without);
        double baselineSeconds = Seconds(baseline);
        if (std::isnan(added) || std::isnan(baselineSeconds))
            return;
        std::printf("%s: ours %s over %s without it (%s), %s %s: %.2fx its time", what, Format(added).c_str(),
            Format(Seconds(without)).c_str(), without.c_str(), baseline.c_str(), Format(baselineSeconds).c_str(),
            added / baselineSeconds);
        if (goal > 0)
            std::printf(" (goal <= %.2gx: %s)", goal, added / baselineSeconds <= goal ? "met" : "NOT MET");
        std::printf("\n");
    }

    static std::string Format(double seconds)
    {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
        return text;
    }

private:
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond:
            return 1.0;
        case benchmark::kMillisecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1e-6;
        default:
            return 1e-9;
        }
    }

    std::map<std::string, double> _seconds;
    std::set<std::string> _medians;
};

// Runs the benchmarks with the reporter, then the closing lines.
template <class Closing> int RunAndCompare(int argc, char** argv, Closing closing)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    closing(reporter);
    benchmark::Shutdown();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace bench
