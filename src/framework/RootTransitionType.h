#pragma once

#include <cstdint>

namespace ostrel {

// How a root switch is presented; it does not change what the switch does.
enum class RootTransitionType : int32_t { Default = 0, ProgressBar = 1 };

} // namespace ostrel
