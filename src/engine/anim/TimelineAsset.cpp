/*
 * Holds timeline data and keeps its signals sorted as they are added, so that readers can stop at
 * the first one past their time.
 */
#include "engine/anim/TimelineAsset.h"

#include <algorithm>

namespace engine {

TimelineAsset::TimelineAsset(std::string name, double duration)
    : _name(std::move(name)), _duration(duration < 0.0 ? 0.0 : duration)
{
}

void TimelineAsset::AddSignal(double time, std::string name)
{
    // Finds the first later signal: among 1, 2, 2, 3 a new 2 goes just before the 3.
    auto at = std::upper_bound(_signals.begin(), _signals.end(), time,
        [](double value, const TimelineSignal& signal) { return value < signal.time; });
    _signals.insert(at, {time, std::move(name)});
}

void TimelineAsset::AddAnimationTrack(TimelineAnimationTrack track)
{
    _tracks.push_back(std::move(track));
}

} // namespace engine
