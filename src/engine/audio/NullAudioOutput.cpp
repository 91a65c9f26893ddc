/*
 * Asks for as many frames as the elapsed unscaled time calls for, less those already written.
 */
#include "engine/audio/NullAudioOutput.h"

#include <cmath>
#include <stdexcept>

namespace engine {

NullAudioOutput::NullAudioOutput(int sampleRate, bool capture) : _sampleRate(sampleRate), _capture(capture)
{
    if (sampleRate <= 0)
        throw std::invalid_argument("audio output needs a positive sample rate");
}

int64_t NullAudioOutput::FramesWanted(const Time& time)
{
    double now = time.UnscaledTimeSinceStart();
    if (!_origin)
        _origin = now - time.UnscaledDeltaTime();
    // Worked out from the total time, so rounding does not add up over frames; 0.02 s at 48 kHz
    // makes 960 due.
    int64_t due = std::llround((now - *_origin) * _sampleRate);
    return due > _written ? due - _written : 0;
}

void NullAudioOutput::Write(std::span<const float> frames)
{
    _written += int64_t(frames.size()) / 2;
    if (_capture)
        _captured.insert(_captured.end(), frames.begin(), frames.end());
}

} // namespace engine
