/*
 * Listens to a timeline's director and pauses it at each signal with the pause name, then calls
 * OnPause. Playback goes on only when Resume is called.
 */
#include "framework/SignalReactor.h"

#include "engine/anim/TimelineAsset.h"

namespace ostrel::Timelines {

void SignalReactor::SetPlayableDirector(engine::PlayableDirector& director)
{
    // Leaves the former director first, so its signals no longer arrive here.
    if (_playableDirector)
        _playableDirector->RemoveSignalReceiver(*this);
    _playableDirector = director;
    director.AddSignalReceiver(*this);
}

void SignalReactor::Pause()
{
    if (_playableDirector)
        _playableDirector->Pause();
    // A copy: the handler may replace itself.
    if (auto onPause = OnPause)
        onPause();
}

void SignalReactor::Resume()
{
    if (_playableDirector)
        _playableDirector->Resume();
}

void SignalReactor::OnSignal(const engine::TimelineSignal& signal, engine::PlayableDirector&)
{
    if (signal.name == PauseSignalName)
        Pause();
}

} // namespace ostrel::Timelines
