/*
 * Ties three optional mail texts to their keys, ahead of the envelope's.
 */
#pragma once

#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct InquiryResponse : ServerResponse {
    // Each of the three texts can be absent by itself, so check them one by one.
    std::optional<std::string> MailSubject;
    // The mail body template.
    std::optional<std::string> MailForm;
    std::optional<std::string> MailAddress;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(
            std::tuple {Field("mail_subject", &InquiryResponse::MailSubject),
                Field("mail_form", &InquiryResponse::MailForm), Field("mail_address", &InquiryResponse::MailAddress)},
            EnvelopeFields());
    }
};

} // namespace ostrel
