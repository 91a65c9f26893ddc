/*
 * Gives access to the current loop's frame-rate and quit switches.
 */
#include "engine/core/Runtime.h"

namespace engine {

Runtime::Runtime(FrameLoop&)
{
}

Runtime& Runtime::Current()
{
    return FrameLoop::Current().Service<Runtime>();
}

} // namespace engine
