/*
 * Holds connections until they report completion, polling each once per Proceed. Both loops run
 * over a list taken out of the member, so code they set off can call Register freely.
 */
#include "http/VantorConnectionScheduler.h"

#include "http/VantorHttpConnection.h"

namespace ostrel {

VantorConnectionScheduler::VantorConnectionScheduler()
{
    _connections.reserve(4);
}

VantorConnectionScheduler::~VantorConnectionScheduler()
{
    auto pending = std::move(_connections);
    _connections.clear();
    // The local list keeps each connection alive while its waiting code is torn down.
    for (auto& connection : pending)
        connection->AbandonContinuation();
}

void VantorConnectionScheduler::Register(std::shared_ptr<VantorHttpConnection> connection)
{
    _connections.push_back(std::move(connection));
}

void VantorConnectionScheduler::Proceed()
{
    std::vector<std::shared_ptr<VantorHttpConnection>> pass;
    // If A, B and C wait and B completes while registering D, the next pass sees A, C, D.
    pass.swap(_connections);
    std::vector<std::shared_ptr<VantorHttpConnection>> unfinished;
    for (auto& connection : pass) {
        if (!connection->Complete())
            unfinished.push_back(connection);
    }
    // Registered while the pass ran: after the ones that were waiting already.
    unfinished.insert(
        unfinished.end(), std::make_move_iterator(_connections.begin()), std::make_move_iterator(_connections.end()));
    _connections = std::move(unfinished);
}

} // namespace ostrel
