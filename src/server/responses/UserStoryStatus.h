/*
 * Names the states that UserStory::Status derives from the status text.
 */
#pragma once

#include <cstdint>

namespace ostrel {

enum class UserStoryStatus : int32_t { Unlocked = 0, ConsumeTicket = 1, FinishRead = 2 };

} // namespace ostrel
