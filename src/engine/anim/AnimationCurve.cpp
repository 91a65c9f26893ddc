/*
 * Keeps keyframes sorted by time so that sampling can find the neighbouring keys by binary search.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

namespace {

bool KeyBefore(const Keyframe& a, const Keyframe& b)
{
    return a.time < b.time;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation)
    : _keys(std::move(keys)), _interpolation(interpolation)
{
    std::stable_sort(_keys.begin(), _keys.end(), KeyBefore);
}

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue)
{
    return AnimationCurve({{startTime, startValue}, {endTime, endValue}});
}

AnimationCurve AnimationCurve::Constant(float value)
{
    return AnimationCurve({{0.0f, value}}, Interpolation::Constant);
}

void AnimationCurve::AddKey(float time, float value)
{
    Keyframe key {time, value};
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key, KeyBefore);
    // Times must match exactly to count as the same key; a nearby time adds another.
    if (at != _keys.end() && at->time == time)
        at->value = value;
    else
        _keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const
{
    if (_keys.empty())
        return 0.0f;
    if (time <= _keys.front().time)
        return _keys.front().value;
    if (time >= _keys.back().time)
        return _keys.back().value;
    // The early returns leave time strictly between the first and last keys, so next is never the
    // first key or the end, and span is above zero. With keys (0, 0) and (2, 10), time 0.5 gives
    // 2.5 when linear and 0 when constant.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), Keyframe {time, 0.0f}, KeyBefore);
    const Keyframe& from = *(next - 1);
    if (_interpolation == Interpolation::Constant)
        return from.value;
    float span = next->time - from.time;
    return from.value + (next->value - from.value) * ((time - from.time) / span);
}

} // namespace engine
