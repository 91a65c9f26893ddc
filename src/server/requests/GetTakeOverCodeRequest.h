#pragma once

#include "server/ServerRequest.h"

#include <string>

namespace ostrel {

struct GetTakeOverCodeResponse;

// Asks for the take-over code of this account.
class GetTakeOverCodeRequest final : public ServerRequest<GetTakeOverCodeResponse> {
public:
    MethodType Method() const override { return MethodType::Get; }
    std::string Url() const override { return "/take_over_account/edit"; }
};

} // namespace ostrel
