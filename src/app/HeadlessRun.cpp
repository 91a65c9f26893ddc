#include "app/HeadlessRun.h"

#include "engine/core/FrameLoop.h"

#include <array>
#include <ostream>

namespace ostrel {

int RunHeadless(const HeadlessRunOptions& options, std::ostream& out)
{
    engine::FrameLoop loop;
    std::array<int64_t, engine::LoopPhaseCount> phaseRuns {};
    for (int phase = 0; phase < engine::LoopPhaseCount; ++phase)
        loop.AddStep(static_cast<engine::LoopPhase>(phase), 1000, [&phaseRuns, phase] { ++phaseRuns[phase]; });

    const float step = 1.0f / static_cast<float>(options.framesPerSecond);
    for (int64_t frame = 0; frame < options.frames; ++frame)
        loop.RunFrame(step);

    const engine::Time& time = loop.GetTime();
    out << "ostrel: ran " << time.FrameCount() << " frames headless at " << options.framesPerSecond << " fps, "
        << time.TimeSinceStart() << " s of virtual time\n";
    for (int phase = 0; phase < engine::LoopPhaseCount; ++phase)
        out << "  " << engine::LoopPhaseName(static_cast<engine::LoopPhase>(phase)) << ": " << phaseRuns[phase]
            << " runs\n";
    return 0;
}

} // namespace ostrel
