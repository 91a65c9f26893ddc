/*
 * Connects a scene component to a voice of its loop's mixer; a start needs both a live mixer and
 * an enabled component, and otherwise does nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

AudioSource::AudioSource()
{
    Loop().Service<AudioMixer>().Attach(_voice);
}

float AudioSource::Time() const
{
    const auto& clip = _voice.Clip();
    // Clip frames over the clip's own rate, not the mixer's.
    return clip ? float(_voice.PositionFrames()) / float(clip->Frequency()) : 0.0f;
}

void AudioSource::Play()
{
    AudioMixer* mixer = _voice.Mixer();
    if (mixer && IsActiveAndEnabled())
        _voice.PlayAt(mixer->DspFrames());
}

void AudioSource::PlayAt(double dspTime)
{
    AudioMixer* mixer = _voice.Mixer();
    if (mixer && IsActiveAndEnabled())
        _voice.PlayAt(mixer->ToDspFrame(dspTime));
}

} // namespace engine
