#pragma once

#include "server/ServerRequest.h"

#include <cstdint>
#include <string>

namespace ostrel {

struct InquiryResponse;

// Asks for the mail template of an inquiry type.
class InquiryRequest final : public ServerRequest<InquiryResponse> {
public:
    explicit InquiryRequest(int32_t inquiryTypeId) : _inquiryTypeId(inquiryTypeId) { }

    MethodType Method() const override { return MethodType::Get; }
    std::string Url() const override { return "/inquiries/" + std::to_string(_inquiryTypeId); }

private:
    int32_t _inquiryTypeId;
};

} // namespace ostrel
