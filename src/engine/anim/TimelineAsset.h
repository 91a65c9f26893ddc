#pragma once

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A moment in a timeline at which the director calls its signal receivers.
struct TimelineSignal {
    double time = 0.0;
    std::string name;
};

// A clip played by a timeline on the node at `path` (relative to the director's node, empty
// for that node itself), from `start` seconds on; it holds its last pose after its end.
struct TimelineAnimationTrack {
    std::string path;
    std::shared_ptr<const AnimationClip> clip;
    double start = 0.0;
};

// Data for a director: a duration, animation tracks and signals. Shared by the directors
// that play it.
class TimelineAsset {
public:
    TimelineAsset(std::string name, double duration);

    const std::string& Name() const { return _name; }
    double Duration() const { return _duration; }

    // Keeps signals ordered by time; signals at one time fire in the order added.
    void AddSignal(double time, std::string name);
    const std::vector<TimelineSignal>& Signals() const { return _signals; }

    void AddAnimationTrack(TimelineAnimationTrack track);
    const std::vector<TimelineAnimationTrack>& AnimationTracks() const { return _tracks; }

private:
    std::string _name;
    double _duration;
    std::vector<TimelineSignal> _signals;
    std::vector<TimelineAnimationTrack> _tracks;
};

} // namespace engine
