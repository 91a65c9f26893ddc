#pragma once

#include "server/responses/User.h"

#include <memory>

namespace ostrel {

// Where the requester of every successful response goes: the current save data, which the
// layer above implements and installs. Held weakly, so a replaced save data is never kept.
class IRequesterSink {
public:
    virtual ~IRequesterSink() = default;

    virtual void SetUser(const User& user) = 0;

    // The current one, or none.
    static std::shared_ptr<IRequesterSink> Current();
    static void Install(std::weak_ptr<IRequesterSink> sink);
};

} // namespace ostrel
