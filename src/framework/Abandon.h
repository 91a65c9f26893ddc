#pragma once

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"

namespace ostrel {

// A task that never completes: its source is gone before anyone awaits it. The coroutine
// that awaits it is freed at the end of the frame, and with it every coroutine that awaits
// that one, so work cut short takes no further step and leaks nothing.
inline engine::Task<void> Abandon()
{
    engine::TaskCompletionSource<void> never;
    return never.Task();
}

} // namespace ostrel
