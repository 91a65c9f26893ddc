/*
 * Adds no keys of its own, so the result is read from the envelope's fields.
 */
#pragma once

#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

// The envelope alone.
struct UpdateUserNameResponse : ServerResponse {
    static constexpr auto SerialFields() { return EnvelopeFields(); }
};

} // namespace ostrel
