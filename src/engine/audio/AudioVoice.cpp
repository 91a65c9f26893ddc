/*
 * Plays one clip into the mixer's blocks. MixInto handles the start frame, looping and the end,
 * and cuts the block into runs that begin inside the clip; MixRun cuts those again where a volume
 * glide ends; MixFrames adds the samples, directly at equal rates and interpolated otherwise. They
 * share _phase, which MixFrames alone moves forward, and the stereo pointer advances with each
 * run.
 */
#include "engine/audio/AudioVoice.h"

#include "engine/audio/AudioMixer.h"

#include <algorithm>

namespace engine {

namespace {

// One clip frame in 32.32 fixed point: the whole frame number sits in the upper 32 bits, the
// fraction in the lower.
constexpr uint64_t One = uint64_t(1) << 32;

// The hot loops: same rate, no interpolation. Written two frames (four samples) a step, which
// the compiler turns into vector instructions at the usual optimisation level; the gain comes
// from the index rather than a running sum, so that no rounding piles up over a block.
void MixStereo(float* __restrict out, const float* __restrict in, int frames, float gain, float gainStep)
{
    int i = 0;
    for (; i + 2 <= frames; i += 2) {
        float first = gain + gainStep * float(i);
        float second = gain + gainStep * float(i + 1);
        out[2 * i] += in[2 * i] * first;
        out[2 * i + 1] += in[2 * i + 1] * first;
        out[2 * i + 2] += in[2 * i + 2] * second;
        out[2 * i + 3] += in[2 * i + 3] * second;
    }
    for (; i < frames; ++i) {
        float g = gain + gainStep * float(i);
        out[2 * i] += in[2 * i] * g;
        out[2 * i + 1] += in[2 * i + 1] * g;
    }
}

void MixMono(float* __restrict out, const float* __restrict in, int frames, float gain, float gainStep)
{
    for (int i = 0; i < frames; ++i) {
        float sample = in[i] * (gain + gainStep * float(i));
        out[2 * i] += sample;
        out[2 * i + 1] += sample;
    }
}

} // namespace

AudioVoice::~AudioVoice()
{
    if (_mixer)
        _mixer->Detach(*this);
}

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip)
{
    Stop();
    _clip = std::move(clip);
}

void AudioVoice::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    // A sound under way glides from its present gain, even in mid-glide; a stopped or scheduled
    // voice has nothing to smooth and takes the volume at once.
    if (_state == State::Playing || _state == State::Paused) {
        _rampLeft = RampFrames;
    } else {
        _gain = _volume;
        _rampLeft = 0;
    }
}

void AudioVoice::PlayAt(int64_t dspFrame)
{
    if (!_clip)
        return;
    _state = State::Scheduled;
    _startFrame = dspFrame;
    _phase = 0;
    _gain = _volume;
    _rampLeft = 0;
}

void AudioVoice::Stop()
{
    _state = State::Stopped;
    _phase = 0;
    _gain = _volume;
    _rampLeft = 0;
}

void AudioVoice::Pause()
{
    if (!IsPlaying())
        return;
    _pausedFrom = _state;
    _state = State::Paused;
}

void AudioVoice::UnPause()
{
    if (_state == State::Paused)
        _state = _pausedFrom;
}

void AudioVoice::MixInto(float* stereo, int64_t blockStart, int frames, int outputRate)
{
    if (_state == State::Scheduled) {
        if (_startFrame >= blockStart + frames)
            return;
        // With the block at 4096 and the start at 5000, this voice leaves the first 904 frames
        // untouched; a start already past gives 0.
        int64_t offset = std::max<int64_t>(0, _startFrame - blockStart);
        stereo += 2 * offset;
        frames -= int(offset);
        _state = State::Playing;
    }
    if (_state != State::Playing)
        return;
    // A 24 kHz clip on a 48 kHz output steps half a frame, 1 << 31.
    const uint64_t step = (uint64_t(_clip->Frequency()) << 32) / uint64_t(outputRate);
    const uint64_t end = uint64_t(_clip->SampleFrames()) << 32;
    while (frames > 0) {
        if (_phase >= end) {
            // An empty clip stops even when looping, as no wrap could bring the phase below its
            // end.
            if (!_loop || end == 0) {
                Stop();
                return;
            }
            _phase -= end;
        }
        // Rounded up to take in the last position before the end: 3 clip frames left at a step of
        // 2 give 2 output frames. The phase then lands 1 frame past the end, and the wrap above
        // carries that over.
        uint64_t untilEnd = (end - _phase + step - 1) / step;
        int run = int(std::min<uint64_t>(untilEnd, uint64_t(frames)));
        MixRun(stereo, run, step);
        stereo += 2 * run;
        frames -= run;
    }
    // A sound that has played its last frame is over now, not at the next block.
    if (_phase >= end && !_loop)
        Stop();
}

void AudioVoice::MixRun(float* stereo, int frames, uint64_t step)
{
    while (frames > 0) {
        int run = frames;
        float gainStep = 0.0f;
        if (_rampLeft > 0) {
            run = std::min(run, _rampLeft);
            // From 1 to 0 with 256 frames left the step is -1/256; a run of 100 leaves 156 frames
            // and a gain of about 0.61, from which the next run gets the same step.
            gainStep = (_volume - _gain) / float(_rampLeft);
        }
        MixFrames(stereo, run, step, _gain, gainStep);
        if (_rampLeft > 0) {
            _rampLeft -= run;
            // The glide ends on the exact volume, because MixFrames skips silence only at a gain
            // of exactly zero.
            _gain = _rampLeft == 0 ? _volume : _gain + gainStep * float(run);
        }
        stereo += 2 * run;
        frames -= run;
    }
}

void AudioVoice::MixFrames(float* stereo, int frames, uint64_t step, float gain, float gainStep)
{
    const uint64_t start = _phase;
    // Moved on before the silence test, so that a muted voice keeps its place in time.
    _phase += step * uint64_t(frames);
    if (gain == 0.0f && gainStep == 0.0f)
        return;
    const float* samples = _clip->Samples().data();
    const int channels = _clip->Channels();
    if (step == One && (start & (One - 1)) == 0) {
        const float* in = samples + (start >> 32) * uint64_t(channels);
        if (channels == 2)
            MixStereo(stereo, in, frames, gain, gainStep);
        else
            MixMono(stereo, in, frames, gain, gainStep);
        return;
    }
    // Another rate: linear interpolation; past the last frame comes the first when looping.
    const uint64_t last = uint64_t(_clip->SampleFrames()) - 1;
    uint64_t phase = start;
    for (int i = 0; i < frames; ++i, phase += step) {
        uint64_t index = phase >> 32;
        uint64_t next = index < last ? index + 1 : (_loop ? 0 : last);
        float fraction = float(phase & (One - 1)) * (1.0f / float(One));
        float g = gain + gainStep * float(i);
        for (int channel = 0; channel < 2; ++channel) {
            int source = channels == 2 ? channel : 0;
            float a = samples[index * uint64_t(channels) + uint64_t(source)];
            float b = samples[next * uint64_t(channels) + uint64_t(source)];
            stereo[2 * i + channel] += (a + (b - a) * fraction) * g;
        }
    }
}

} // namespace engine
