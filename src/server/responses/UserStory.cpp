/*
 * Turns a story's status text into an enum by exact, case-sensitive comparison.
 */
#include "server/responses/UserStory.h"

namespace ostrel {

UserStoryStatus UserStory::Status() const
{
    // An empty optional compares unequal to any text, so a missing status needs no test of its
    // own.
    if (StatusStr == "consume_ticket")
        return UserStoryStatus::ConsumeTicket;
    if (StatusStr == "finish_read")
        return UserStoryStatus::FinishRead;
    return UserStoryStatus::Unlocked;
}

} // namespace ostrel
