/*
 * Builds a GET to /user_ticket whose single parameter, chapter_id, is present just when a chapter
 * was given.
 */
#pragma once

#include "server/ServerRequest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

struct UserTicketResponse;

// Asks how tickets can be recovered today, optionally for one chapter.
class UserTicketRequest final : public ServerRequest<UserTicketResponse> {
public:
    explicit UserTicketRequest(std::optional<int32_t> chapterId = std::nullopt) : _chapterId(chapterId) { }

    std::optional<int32_t> ChapterId() const { return _chapterId; }

    MethodType Method() const override { return MethodType::Get; }
    std::string Url() const override { return "/user_ticket"; }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        // The test is on presence, not value: without a chapter the key is left out, while a
        // chapter id of 0 would still be sent.
        if (_chapterId)
            parameters.Set("chapter_id", *_chapterId);
    }

private:
    std::optional<int32_t> _chapterId;
};

} // namespace ostrel
