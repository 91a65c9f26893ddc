#pragma once

#include "server/ServerRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct UserStoriesFinishReadResponse;

// Reports a story read to its end, with the talk selections chosen on the way.
class UserStoriesFinishReadRequest final : public ServerRequest<UserStoriesFinishReadResponse> {
public:
    UserStoriesFinishReadRequest(int32_t userId, int32_t storyId, std::vector<int32_t> selectedTalkSelectionIds,
        bool isSkip, bool isAuto, int32_t readSec)
        : _userId(userId),
          _storyId(storyId),
          _selectedTalkSelectionIds(std::move(selectedTalkSelectionIds)),
          _isSkip(isSkip),
          _isAuto(isAuto),
          _readSec(readSec)
    {
    }

    MethodType Method() const override { return MethodType::Post; }
    std::string Url() const override { return "/user_stories/finish_read"; }
    void SetRequestParams(IRequestParameter& parameters) const override;

    int32_t UserId() const { return _userId; }

private:
    // Kept but not sent: the server knows the user by the token.
    int32_t _userId;
    int32_t _storyId;
    std::vector<int32_t> _selectedTalkSelectionIds;
    bool _isSkip;
    bool _isAuto;
    int32_t _readSec;
};

} // namespace ostrel
