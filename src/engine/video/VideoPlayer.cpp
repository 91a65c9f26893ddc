/*
 * Runs a video's clock as a state machine, from idle through preparing and prepared to playing or
 * paused, with one audio voice per track. Update advances the time, and ShowCurrentFrame turns it
 * into a picture number and reports it when it changes. Handlers may call back in or destroy the
 * player, so code that goes on after an event first checks an ObjectPtr and compares
 * _controlVersion.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPtr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip)
{
    // Stop also raises _controlVersion, so a handler that changes the clip ends the step that
    // called it.
    Stop();
    _clip = std::move(clip);
    _voices.clear();
    if (!_clip)
        return;
    const auto& tracks = _clip->AudioTracks();
    for (size_t track = 0; track < tracks.size() && track < size_t(MaxAudioTracks); ++track) {
        auto voice = std::make_unique<AudioVoice>();
        Loop().Service<AudioMixer>().Attach(*voice);
        voice->SetClip(tracks[track]);
        voice->SetVolume(_volumes[track]);
        _voices.push_back(std::move(voice));
    }
}

void VideoPlayer::Prepare()
{
    if (!_clip || _state != State::Idle)
        return;
    Control();
    _state = State::Preparing;
    // Update compares against this frame number, so preparation cannot complete in the frame that
    // asked for it.
    _prepareAskedInFrame = Loop().GetTime().FrameCount();
}

void VideoPlayer::Play()
{
    if (!_clip)
        return;
    Control();
    switch (_state) {
    case State::Idle:
        Prepare();
        _playWhenPrepared = true;
        break;
    case State::Preparing:
        _playWhenPrepared = true;
        break;
    case State::Prepared:
        StartPlayback();
        break;
    case State::Playing:
        break;
    case State::Paused:
        _state = State::Playing;
        for (auto& voice : _voices)
            voice->UnPause();
        break;
    }
}

void VideoPlayer::Pause()
{
    Control();
    _playWhenPrepared = false;
    if (_state != State::Playing)
        return;
    _state = State::Paused;
    for (auto& voice : _voices)
        voice->Pause();
}

void VideoPlayer::Stop()
{
    Control();
    _state = State::Idle;
    _playWhenPrepared = false;
    _time = 0.0;
    _frame = -1;
    for (auto& voice : _voices)
        voice->Stop();
}

void VideoPlayer::SetFrame(int64_t frame)
{
    if (!IsPrepared() || !_clip || _clip->FrameCount() <= 0)
        return;
    Control();
    frame = std::clamp<int64_t>(frame, 0, _clip->FrameCount() - 1);
    _time = double(frame) / _clip->FrameRate();
    for (auto& voice : _voices)
        voice->Stop();
    ShowCurrentFrame();
}

void VideoPlayer::CheckTrack(int track)
{
    if (track < 0 || track >= MaxAudioTracks)
        throw std::out_of_range("a video has no audio track " + std::to_string(track));
}

float VideoPlayer::GetDirectAudioVolume(int track) const
{
    CheckTrack(track);
    return _volumes[size_t(track)];
}

void VideoPlayer::SetDirectAudioVolume(int track, float volume)
{
    CheckTrack(track);
    _volumes[size_t(track)] = std::clamp(volume, 0.0f, 1.0f);
    // Without a voice for the track the volume is only stored, and SetClip applies it when it
    // creates one.
    if (size_t(track) < _voices.size())
        _voices[size_t(track)]->SetVolume(_volumes[size_t(track)]);
}

void VideoPlayer::Update()
{
    if (_state == State::Preparing) {
        if (Loop().GetTime().FrameCount() > _prepareAskedInFrame)
            CompletePreparation();
        return;
    }
    if (_state != State::Playing)
        return;
    const double length = Length();
    _time += Loop().GetTime().UnscaledDeltaTime();
    const bool ended = length > 0.0 && _time >= length - FrameTimeTolerance;
    // Pinning the time to the length lets StartPlayback recognise the end and rewind, while
    // FrameAt clamps it to the last picture.
    if (ended)
        _time = length;
    // The last picture is reported before the end; if its handler takes control, the end is not
    // reported.
    if (!ShowCurrentFrame() || !ended)
        return;
    // The state settles before the event, so a handler calling Play finds a prepared player and
    // starts it over.
    _state = State::Prepared;
    for (auto& voice : _voices)
        voice->Stop();
    _loopPointReached.OnNext();
}

bool VideoPlayer::CompletePreparation()
{
    _state = State::Prepared;
    const bool play = std::exchange(_playWhenPrepared, false);
    const uint64_t version = _controlVersion;
    ObjectPtr<VideoPlayer> self(this);
    _prepareCompleted.OnNext();
    // The handle is tested first, as _controlVersion cannot be read from a destroyed player. A
    // handler that called Play has already started playback, and going on would start it twice.
    if (!self || version != _controlVersion)
        return false;
    if (play)
        StartPlayback();
    return true;
}

void VideoPlayer::StartPlayback()
{
    // An unknown length reads as 0 and must not count as the end, or a jump made by SetFrame would
    // be undone. Setting _frame to -1 makes the first picture count as new, even in a clip of one
    // picture.
    if (_time >= Length() && Length() > 0.0) {
        _time = 0.0;
        _frame = -1;
    }
    _state = State::Playing;
    for (auto& voice : _voices)
        if (AudioMixer* mixer = voice->Mixer())
            voice->PlayAt(mixer->DspFrames());
    ShowCurrentFrame();
}

bool VideoPlayer::ShowCurrentFrame()
{
    const int64_t frame = FrameAt(_time);
    if (frame == _frame)
        return true;
    _frame = frame;
    const uint64_t version = _controlVersion;
    ObjectPtr<VideoPlayer> self(this);
    _frameReady.OnNext(frame);
    return self && version == _controlVersion;
}

int64_t VideoPlayer::FrameAt(double time) const
{
    const int64_t count = _clip ? _clip->FrameCount() : 0;
    if (count <= 0)
        return 0;
    // The tolerance keeps a time rounded slightly below a picture's start from naming the picture
    // before it. At 25 pictures a second, 0.4 seconds gives picture 10.
    const auto frame = int64_t(std::floor((time + FrameTimeTolerance) * _clip->FrameRate()));
    return std::clamp<int64_t>(frame, 0, count - 1);
}

} // namespace engine
