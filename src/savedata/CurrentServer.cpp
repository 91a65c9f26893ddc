/*
 * Looks the communicator up anew at each call; a missing application, an empty server and a server
 * of another type all end in the same exception.
 */
#include "savedata/CurrentServer.h"

#include "framework/Application.h"

#include <stdexcept>

namespace ostrel {

std::shared_ptr<ServerCommunicator> CurrentServer()
{
    auto application = Application::Instance();
    auto server = application ? std::dynamic_pointer_cast<ServerCommunicator>(application->Server()) : nullptr;
    if (!server)
        throw std::logic_error("the application holds no server communicator");
    return server;
}

} // namespace ostrel
