#pragma once

#include "engine/rx/Observable.h"

#include <cstdint>

namespace engine {

// Streams driven by a frame loop: the one named, which must outlive their subscriptions (code
// acting for a node names its Loop()), or else the one current when they are subscribed (for
// entry points and code with no node). See FrameStreamScheduler for the frame in which they
// emit. Each emits a count from 0.

// One value once dueSeconds have passed, then completion.
Observable<int64_t> Timer(FrameLoop& loop, double dueSeconds, bool ignoreTimeScale = false);
Observable<int64_t> Timer(double dueSeconds, bool ignoreTimeScale = false);
// A value every periodSeconds, the first one period after subscribing; never completes.
Observable<int64_t> Interval(FrameLoop& loop, double periodSeconds, bool ignoreTimeScale = false);
Observable<int64_t> Interval(double periodSeconds, bool ignoreTimeScale = false);
// A value in every frame after the one it was subscribed in; never completes.
Observable<int64_t> EveryFrame(FrameLoop& loop);
Observable<int64_t> EveryFrame();

} // namespace engine
