/*
 * Mixes the attached voices into blocks and advances the DSP clock by the frames rendered. Once a
 * frame Pump asks the output how many frames it wants, Render fills the block from the voices, and
 * the block goes to Write. Voices are held as raw pointers, so Attach and Detach keep a voice's
 * _mixer and the _voices list in step, and the destructor of either side cuts the link.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioVoice.h"
#include "engine/audio/NullAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AudioMixer::AudioMixer(FrameLoop& loop)
    : _loop(loop),
      _step(loop.AddStep(LoopPhase::EarlyUpdate, EarlyUpdateOrder, [this] { Pump(); })),
      _output(std::make_shared<NullAudioOutput>()),
      _sampleRate(_output->SampleRate()),
      _block(size_t(BlockFrames * Channels))
{
}

AudioMixer::~AudioMixer()
{
    _loop.RemoveStep(_step);
    for (AudioVoice* voice : _voices)
        voice->_mixer = nullptr;
}

AudioMixer& AudioMixer::Current()
{
    return FrameLoop::Current().Service<AudioMixer>();
}

void AudioMixer::SetOutput(std::shared_ptr<AudioOutput> output)
{
    if (!output)
        throw std::invalid_argument("audio output is null");
    int sampleRate = output->SampleRate();
    if (sampleRate <= 0)
        throw std::invalid_argument("audio output needs a positive sample rate");
    if (_dspFrames > 0 && sampleRate != _sampleRate)
        throw std::logic_error("the mixer's sample rate cannot change once it has rendered");
    _output = std::move(output);
    _sampleRate = sampleRate;
}

int64_t AudioMixer::ToDspFrame(double dspTime) const
{
    // Rounded to the nearest frame, as truncation would lose a frame whenever the product falls
    // just short of a whole number.
    return std::llround(dspTime * _sampleRate);
}

void AudioMixer::Attach(AudioVoice& voice)
{
    if (voice._mixer == this)
        return;
    // A voice belongs to one mixer at a time; in two lists it would advance twice as fast.
    if (voice._mixer)
        voice._mixer->Detach(voice);
    voice._mixer = this;
    _voices.push_back(&voice);
}

void AudioMixer::Detach(AudioVoice& voice)
{
    if (voice._mixer != this)
        return;
    voice._mixer = nullptr;
    _voices.erase(std::find(_voices.begin(), _voices.end(), &voice));
}

void AudioMixer::Render(std::span<float> stereo)
{
    if (stereo.size() % Channels != 0)
        throw std::invalid_argument("a stereo block holds whole frames");
    while (!stereo.empty()) {
        // A span of 10000 floats is 5000 frames, mixed as 4096 and then 904. The clock moves after
        // each block, so the voices get the right start frame for the next.
        int frames = int(std::min<size_t>(stereo.size() / Channels, BlockFrames));
        std::fill_n(stereo.begin(), frames * Channels, 0.0f);
        for (AudioVoice* voice : _voices)
            voice->MixInto(stereo.data(), _dspFrames, frames, _sampleRate);
        _dspFrames += frames;
        stereo = stereo.subspan(size_t(frames * Channels));
    }
}

void AudioMixer::Pump()
{
    // Held here: the output may be replaced from inside Write.
    std::shared_ptr<AudioOutput> output = _output;
    int64_t wanted = output->FramesWanted(_loop.GetTime());
    while (wanted > 0) {
        int frames = int(std::min<int64_t>(wanted, BlockFrames));
        std::span<float> block(_block.data(), size_t(frames * Channels));
        Render(block);
        output->Write(block);
        wanted -= frames;
    }
}

} // namespace engine
