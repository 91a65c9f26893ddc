// The closing lines of engine_bench: each figure against its baseline in the same run.
#include "common/RatioReporter.h"

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        double empty = reporter.Seconds("EmptyLoop");
        double pending = reporter.Seconds("LoopWithPendingDelays/100000");
        // Either figure is NaN if its benchmark was filtered out, and then the line is dropped.
        // For example, 3.4 us with waits and 2.9 us without give 500.0 ns, below 1e-6 s, so the
        // goal is met.
        if (!std::isnan(empty) && !std::isnan(pending))
            std::printf("frame waits: 100,000 idle pending waits add %s to a frame (EmptyLoop %s) (goal < 1 us: %s)\n",
                bench::RatioReporter::Format(pending - empty).c_str(), bench::RatioReporter::Format(empty).c_str(),
                pending - empty < 1e-6 ? "met" : "NOT MET");
        // The goal is met up to and including 1.5; the next line passes no goal and prints just
        // the ratio.
        reporter.PrintCost("task cycle", "TaskSuspendAndComplete", "SharedStateCallback", 1.5);
        reporter.PrintCost("completed task", "TaskAlreadyCompleted", "SharedStateCallback");
    });
}
