#pragma once

#include "engine/serial/Field.h"

#include <string>
#include <tuple>

namespace ostrel {

// The code the player writes down to move the data to another device.
struct TakeOverAccount {
    std::string TakeOverCode;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("take_over_code", &TakeOverAccount::TakeOverCode)};
    }

    bool operator==(const TakeOverAccount&) const = default;
};

} // namespace ostrel
