/*
 * Exposes a director's events as streams, and playback itself as a stream that does nothing until
 * it is subscribed to. The event functions hand on the director's own streams, while PlayAsStream
 * stops, listens and plays anew for each subscription, reaching the director through a handle it
 * tests first.
 */
#include "framework/PlayableDirectorExtension.h"

#include "engine/rx/Disposable.h"

namespace ostrel::PlayableDirectorExtension {

using engine::DirectorState;
using engine::ObjectPtr;
using engine::PlayableDirector;

engine::Observable<engine::Unit> PlayedAsObservable(PlayableDirector& director)
{
    return director.Played();
}

engine::Observable<engine::Unit> PausedAsObservable(PlayableDirector& director)
{
    return director.Paused();
}

engine::Observable<engine::Unit> StoppedAsObservable(PlayableDirector& director)
{
    return director.Stopped();
}

engine::Observable<ObjectPtr<PlayableDirector>> PlayAsStream(PlayableDirector& director)
{
    ObjectPtr<PlayableDirector> handle(director);
    return engine::Observable<ObjectPtr<PlayableDirector>>(
        [handle](std::shared_ptr<engine::Observer<ObjectPtr<PlayableDirector>>> observer) -> engine::DisposablePtr {
            if (!handle)
                return engine::Disposable::Empty();
            // Comes before the new observer is attached, so a stop raised by this call is not
            // taken for the end of the new run.
            if (handle->State() == DirectorState::Playing)
                handle->Stop();
            auto stopped = handle->Stopped()
                               .Take(1)
                               .Select([handle](const engine::Unit&) { return handle; })
                               .Subscribe(std::move(observer));
            // Listening has already begun, so even a stop raised inside Play reaches the observer.
            handle->Play();
            return engine::Disposable::Create([handle, stopped] {
                stopped->Dispose();
                if (handle && handle->State() == DirectorState::Playing)
                    handle->Stop();
            });
        });
}

} // namespace ostrel::PlayableDirectorExtension
