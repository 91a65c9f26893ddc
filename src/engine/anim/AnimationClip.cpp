/*
 * Stores a clip's curves and its time-ordered events, and finds the events that a stretch of
 * playback passes over.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)), _length(length < 0.0f ? 0.0f : length), _loop(loop)
{
}

void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve)
{
    ++_curveVersion;
    for (auto& existing : _curves)
        if (existing.path == path && existing.property == property) {
            existing.curve = std::move(curve);
            return;
        }
    _curves.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event)
{
    // upper_bound lands after events of equal time, which keeps them in the order added.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
        [](float time, const AnimationEvent& other) { return time < other.time; });
    _events.insert(at, std::move(event));
}

void AnimationClip::VisitEvents(
    double from, double to, bool includeFrom, const std::function<void(const AnimationEvent&)>& visit) const
{
    if (_events.empty())
        return;
    // Leaving out the start lets successive calls share a boundary without firing an event twice.
    auto inRange = [&](double time) { return (time > from || (includeFrom && time == from)) && time <= to; };
    if (_length <= 0.0f) {
        if (includeFrom)
            for (const auto& event : _events)
                visit(event);
        return;
    }
    if (!_loop) {
        for (const auto& event : _events)
            if (inRange(event.time))
                visit(event);
        return;
    }
    double length = _length;
    // Starts at the cycle containing from. With length 2, an event at 0.5 and the range 1.5 to
    // 4.5, cycles 0 to 2 give 0.5, 2.5 and 4.5, and the last two fire.
    for (double cycle = std::floor(from / length); cycle * length <= to; cycle += 1.0)
        for (const auto& event : _events)
            if (inRange(cycle * length + event.time))
                visit(event);
}

} // namespace engine
