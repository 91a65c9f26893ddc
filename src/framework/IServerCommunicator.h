#pragma once

namespace ostrel {

// The one way to the game server. The server layer implements it; the framework only holds
// the instance for everyone (Application::Server) and never calls it.
class IServerCommunicator {
public:
    virtual ~IServerCommunicator() = default;
};

} // namespace ostrel
