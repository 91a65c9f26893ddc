/*
 * Lists the grounds for a ticket recovery, which RecoverUserTicketRequest sends as text.
 */
#pragma once

#include <cstdint>

namespace ostrel {

enum class TicketRecoveryType : int32_t { StoryShare = 0, Share = 1, Advertisement = 2 };

} // namespace ostrel
