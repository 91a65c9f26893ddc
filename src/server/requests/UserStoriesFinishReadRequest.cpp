#include "server/requests/UserStoriesFinishReadRequest.h"

namespace ostrel {
namespace {

// The platform's text of a bool, capitalised, as the server expects for these two keys.
const char* BoolText(bool value)
{
    return value ? "True" : "False";
}

} // namespace

void UserStoriesFinishReadRequest::SetRequestParams(IRequestParameter& parameters) const
{
    // A JSON array without blanks: "[]", "[3]", "[3,14]".
    std::string ids = "[";
    for (size_t i = 0; i < _selectedTalkSelectionIds.size(); ++i) {
        if (i > 0)
            ids.push_back(',');
        ids += std::to_string(_selectedTalkSelectionIds[i]);
    }
    ids.push_back(']');
    parameters.Set("story_id", std::to_string(_storyId));
    parameters.Set("selected_talk_selection_ids", ids);
    parameters.Set("is_skip", BoolText(_isSkip));
    parameters.Set("is_auto", BoolText(_isAuto));
    parameters.Set("read_sec", std::to_string(_readSec));
}

} // namespace ostrel
