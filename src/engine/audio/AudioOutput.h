#pragma once

#include "engine/core/Time.h"

#include <cstdint>
#include <span>

namespace engine {

// Where the mix goes: a device, or nothing (NullAudioOutput). The mixer asks once per frame,
// on the main thread, how much to render and hands the frames over; the DSP clock counts the
// frames rendered, so an output that queues ahead runs the clock ahead by its latency.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual int SampleRate() const = 0;
    // Frames the mixer renders now; the loop's time tells an output without a device how far
    // the clock has to move.
    virtual int64_t FramesWanted(const Time& time) = 0;
    // Interleaved stereo frames, at most AudioMixer::BlockFrames at a time.
    virtual void Write(std::span<const float> frames) = 0;
};

} // namespace engine
