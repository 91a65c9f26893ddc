#pragma once

#include <cstdint>

namespace ostrel {

// How the ticket recovery dialog was left.
enum class TicketGetDialogResult : int32_t {
    Canceled = 0,
    Share = 1,
    Advertisement = 2,
};

} // namespace ostrel
