/*
 * Builds the PUT for a ticket recovery: the user id goes into the path, the type into the
 * parameters. The type becomes text once, in the constructor, so an unknown one throws there and
 * not while sending.
 */
#pragma once

#include "server/ServerRequest.h"
#include "server/TicketRecoveryType.h"

#include <cstdint>
#include <string>

namespace ostrel {

struct RecoverUserTicketResponse;

// Recovers tickets after a share or an advertisement.
class RecoverUserTicketRequest final : public ServerRequest<RecoverUserTicketResponse> {
public:
    RecoverUserTicketRequest(int32_t userId, TicketRecoveryType recoveryType)
        : _userId(userId), _type(TypeText(recoveryType))
    {
    }

    MethodType Method() const override { return MethodType::Put; }
    // User 42 gives "/user_ticket/42".
    std::string Url() const override { return "/user_ticket/" + std::to_string(_userId); }
    void SetRequestParams(IRequestParameter& parameters) const override { parameters.Set("type", _type); }

    // "story_share", "share" or "viewing_cm".
    static const char* TypeText(TicketRecoveryType recoveryType);

private:
    int32_t _userId;
    std::string _type;
};

} // namespace ostrel
