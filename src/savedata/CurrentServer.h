#pragma once

#include "server/ServerCommunicator.h"

#include <memory>

namespace ostrel {

// The communicator the application holds now, kept alive by the caller for the whole call even
// if the launch sequence installs another meanwhile. Throws std::logic_error when the
// application holds none.
std::shared_ptr<ServerCommunicator> CurrentServer();

} // namespace ostrel
