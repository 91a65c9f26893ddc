#pragma once

#include "engine/anim/PlayableDirector.h"
#include "engine/async/Unit.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"

namespace ostrel::PlayableDirectorExtension {

// The director's events as streams; disposing a subscription removes its handler.
engine::Observable<engine::Unit> PlayedAsObservable(engine::PlayableDirector& director);
engine::Observable<engine::Unit> PausedAsObservable(engine::PlayableDirector& director);
engine::Observable<engine::Unit> StoppedAsObservable(engine::PlayableDirector& director);

// Each subscription plays the director from a stop and emits it once, then completes, when it
// stops. Disposing the subscription stops a director that still plays.
engine::Observable<engine::ObjectPtr<engine::PlayableDirector>> PlayAsStream(engine::PlayableDirector& director);

} // namespace ostrel::PlayableDirectorExtension
