/*
 * Advances the scaled and unscaled clocks by one frame; a negative delta counts as zero but still
 * uses a frame number.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::BeginFrame(float unscaledDeltaSeconds)
{
    if (unscaledDeltaSeconds < 0.0f)
        unscaledDeltaSeconds = 0.0f;
    _unscaledDeltaTime = unscaledDeltaSeconds;
    _deltaTime = unscaledDeltaSeconds * _timeScale;
    _unscaledTime += unscaledDeltaSeconds;
    _time += _deltaTime;
    ++_frameCount;
}

} // namespace engine
