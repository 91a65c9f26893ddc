/*
 * Holds ticket gains, daily limits and remaining counts for share and advertisement recovery,
 * listed ahead of the envelope's keys. The counts default to 0, whereas the refusal message can be
 * absent.
 */
#pragma once

#include "server/responses/ServerResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

struct UserTicketResponse : ServerResponse {
    // Tickets one share recovery gives.
    int32_t ShareGetTicketCount = 0;
    // Tickets one advertisement gives.
    int32_t AdvertisementGetTicketCount = 0;
    // Limits and remaining counts are independent values; nothing here derives one from the other
    // or keeps a remaining count within its limit.
    int32_t MaxShareCountPerDay = 0;
    int32_t MaxAdvertisementCountPerDay = 0;
    // User has a field with this same name and key; the two are separate copies, and nothing here
    // keeps them equal.
    int32_t RemainingTodayShareCount = 0;
    int32_t RemainingTodayAdvertisementCount = 0;
    // When not empty, the advertisement recovery is refused with it.
    std::optional<std::string> AdRecoveryUnavailableMessage;

    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple_cat(
            std::tuple {Field("share_get_ticket_count", &UserTicketResponse::ShareGetTicketCount),
                Field("advertisement_get_ticket_count", &UserTicketResponse::AdvertisementGetTicketCount),
                Field("max_share_count_per_day", &UserTicketResponse::MaxShareCountPerDay),
                Field("max_advertisement_count_per_day", &UserTicketResponse::MaxAdvertisementCountPerDay),
                Field("remaining_today_share_count", &UserTicketResponse::RemainingTodayShareCount),
                Field("remaining_today_advertisement_count", &UserTicketResponse::RemainingTodayAdvertisementCount),
                Field("ad_recovery_unavailable_message", &UserTicketResponse::AdRecoveryUnavailableMessage)},
            EnvelopeFields());
    }
};

} // namespace ostrel
