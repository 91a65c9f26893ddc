#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <tuple>

namespace ostrel {

// A talk selection the player chose: the id of a master talk selection.
struct UserTalkSelection {
    int32_t UserId = 0;
    int32_t TalkSelectionId = 0;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("user_id", &UserTalkSelection::UserId),
            Field("talk_selection_id", &UserTalkSelection::TalkSelectionId)};
    }

    bool operator==(const UserTalkSelection&) const = default;
};

} // namespace ostrel
