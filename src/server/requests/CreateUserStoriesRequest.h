#pragma once

#include "server/ServerRequest.h"

#include <cstdint>
#include <string>

namespace ostrel {

struct CreateUserStoriesResponse;

// Unlocks a story.
class CreateUserStoriesRequest final : public ServerRequest<CreateUserStoriesResponse> {
public:
    CreateUserStoriesRequest(int32_t userId, int32_t storyId) : _userId(userId), _storyId(storyId) { }
    int32_t UserId() const { return _userId; }

    MethodType Method() const override { return MethodType::Post; }
    std::string Url() const override { return "/user_stories/"; }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        parameters.Set("story_id", std::to_string(_storyId));
    }

private:
    // Kept but not sent: the server knows the user by the token.
    int32_t _userId;
    int32_t _storyId;
};

} // namespace ostrel
