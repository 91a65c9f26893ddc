#pragma once

#include "engine/async/Task.h"

#include <string>
#include <utility>

namespace ostrel {

// Sign-in to the platform's game service and the client id in its cloud saved game; every
// operation signs in first.
class Authenticator {
public:
    Authenticator() = delete;

    static engine::Task<bool> Authenticate();
    // (id, success); (empty, false) when sign-in fails.
    static engine::Task<std::pair<std::string, bool>> GetGlobalId();
    // False when sign-in fails.
    static engine::Task<bool> SaveGlobalId(std::string id);
    static engine::Task<bool> DeleteGlobalId();
};

} // namespace ostrel
