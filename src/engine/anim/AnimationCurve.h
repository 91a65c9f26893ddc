#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

// A float over time through keyframes. Before the first key and after the last the curve
// holds the nearest key's value. Linear curves interpolate between keys; constant ones keep
// each key's value until the next key, as on/off properties need.
class AnimationCurve {
public:
    enum class Interpolation { Linear, Constant };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation = Interpolation::Linear);

    static AnimationCurve Linear(float startTime, float startValue, float endTime, float endValue);
    static AnimationCurve Constant(float value);

    // Keeps the keys ordered by time; a key at the time of an existing one replaces it.
    void AddKey(float time, float value);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    Interpolation GetInterpolation() const { return _interpolation; }

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    // The time of the last key, 0 without keys.
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

private:
    std::vector<Keyframe> _keys;
    Interpolation _interpolation = Interpolation::Linear;
};

} // namespace engine
