#pragma once

#include <cstdint>

namespace ostrel {

// The game server's status of a reply; OK is success and every other value a failure.
// Held by the framework's results, so it lives below the server layer that fills it.
enum class AppStatusCode : int32_t {
    OK = 0,
    ClientUpdateRequired = 100,
    DataUpdateRequiered = 101,
    Redirect = 200,
    Error = 1000,
    Maintenance = 1100,
    Banned = 1200,
    AuthenticationError = 1500,
    AuthTokenNotFoundError = 1600,
    UserError = 2000,
    NetworkError = 3000,
    SerializationError = 3100,
};

} // namespace ostrel
