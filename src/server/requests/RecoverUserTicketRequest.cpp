/*
 * Turns a recovery type into the text sent for it.
 */
#include "server/requests/RecoverUserTicketRequest.h"

#include <stdexcept>

namespace ostrel {

const char* RecoverUserTicketRequest::TypeText(TicketRecoveryType recoveryType)
{
    switch (recoveryType) {
    case TicketRecoveryType::StoryShare:
        return "story_share";
    case TicketRecoveryType::Share:
        return "share";
    case TicketRecoveryType::Advertisement:
        return "viewing_cm";
    }
    // Reached only by a value outside the enum, such as 3 cast to it.
    throw std::invalid_argument("unknown ticket recovery type " + std::to_string(static_cast<int32_t>(recoveryType)));
}

} // namespace ostrel
