#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// What a curve drives on the node at its path.
enum class AnimatedProperty : uint8_t {
    Alpha, // the node's CanvasGroup
    ColorR,
    ColorG,
    ColorB,
    ColorA, // the node's Graphic
    PositionX,
    PositionY,
    PositionZ, // local position
    ScaleX,
    ScaleY,
    ScaleZ, // local scale
    Active, // the node is active while the value is above 0.5
};
inline constexpr int AnimatedPropertyCount = 12;

struct ClipCurve {
    // Relative to the animated root, "a/b"; empty for the root itself.
    std::string path;
    AnimatedProperty property;
    AnimationCurve curve;
};

// Data for one animation: a length, curves on properties of objects by relative path, and
// events at times. Shared between the animators that play it; events added at run time stay
// on the clip for every later play.
class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& Name() const { return _name; }
    // Seconds; 0 is allowed (the clip is over as soon as it starts).
    float Length() const { return _length; }
    bool IsLooping() const { return _loop; }

    // Replaces the curve of the same path and property.
    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    const std::vector<ClipCurve>& Curves() const { return _curves; }
    // Changes with every SetCurve, so bindings know to resolve again.
    uint64_t CurveVersion() const { return _curveVersion; }

    // Keeps events ordered by time; events at the same time fire in the order added.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& Events() const { return _events; }

    // Calls visit for each event whose playback time lies in (from, to], or [from, to] with
    // includeFrom, in order. Times are seconds since the clip started; a looping clip fires
    // its events once per cycle passed. A clip of length 0 fires all its events on the
    // first visit only (includeFrom).
    void VisitEvents(
        double from, double to, bool includeFrom, const std::function<void(const AnimationEvent&)>& visit) const;

private:
    std::string _name;
    float _length;
    bool _loop;
    std::vector<ClipCurve> _curves;
    uint64_t _curveVersion = 0;
    std::vector<AnimationEvent> _events;
};

} // namespace engine
