#pragma once

#include <cstdint>

namespace engine {

// Frame deltas are floats, so their running sum can land a hair short of a round due time;
// every comparison of elapsed time (delays, timers, throttles) allows this much.
inline constexpr double FrameTimeTolerance = 1e-6;

// The frame's view of time. Scaled values follow TimeScale; unscaled ones ignore it.
// Advanced only by the FrameLoop at the start of each frame.
class Time {
public:
    float DeltaTime() const { return _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    // Seconds since the loop started, scaled and unscaled.
    double TimeSinceStart() const { return _time; }
    double UnscaledTimeSinceStart() const { return _unscaledTime; }
    // Number of the frame being run; 0 before the first frame.
    int64_t FrameCount() const { return _frameCount; }

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }

    void BeginFrame(float unscaledDeltaSeconds);

private:
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    int64_t _frameCount = 0;
    float _timeScale = 1.0f;
};

} // namespace engine
