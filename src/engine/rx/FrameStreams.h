#pragma once

#include "engine/rx/Observable.h"

#include <cstdint>

namespace engine {

// Streams driven by the current frame loop (the one current when they are subscribed);
// see FrameStreamScheduler for the frame in which they emit. Each emits a count from 0.

// One value once dueSeconds have passed, then completion.
Observable<int64_t> Timer(double dueSeconds, bool ignoreTimeScale = false);
// A value every periodSeconds, the first one period after subscribing; never completes.
Observable<int64_t> Interval(double periodSeconds, bool ignoreTimeScale = false);
// A value in every frame after the one it was subscribed in; never completes.
Observable<int64_t> EveryFrame();

} // namespace engine
