#pragma once

#include "server/responses/UserStoryStatus.h"

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

// One story's state on the server.
struct UserStory {
    int32_t UserId = 0;
    int32_t StoryId = 0;
    std::optional<std::string> StatusStr;

    // "consume_ticket" and "finish_read" by name; any other text, or none, is Unlocked.
    UserStoryStatus Status() const;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("user_id", &UserStory::UserId), Field("story_id", &UserStory::StoryId),
            Field("status", &UserStory::StatusStr)};
    }

    bool operator==(const UserStory&) const = default;
};

} // namespace ostrel
