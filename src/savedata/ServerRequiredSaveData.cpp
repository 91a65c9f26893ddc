/*
 * Turns the game server's answers into the player's progress. Loading and the story operations
 * pass the lists of an accepted answer to ApplySaveDataToUserChapters, which updates the chapter
 * records, stores the lists and has the dictionary words derived again. A refused request leaves
 * the progress untouched and is reported as false or as an error result. Ticket operations also
 * keep the local recovery reminder in step.
 */
#include "savedata/ServerRequiredSaveData.h"

#include "savedata/CurrentServer.h"

#include "server/TokenLoader.h"
#include "server/requests/CreateUserStoriesRequest.h"
#include "server/requests/RecoverUserTicketRequest.h"
#include "server/requests/TakeOverAccountRequest.h"
#include "server/requests/TitleRequest.h"
#include "server/requests/UpdatePasswordRequest.h"
#include "server/requests/UpdateUserNameRequest.h"
#include "server/requests/UserStoriesConsumeTicketRequest.h"
#include "server/requests/UserStoriesFinishReadRequest.h"
#include "server/responses/CreateUserStoriesResponse.h"
#include "server/responses/RecoverUserTicketResponse.h"
#include "server/responses/TakeOverAccountResponse.h"
#include "server/responses/TitleResponse.h"
#include "server/responses/UpdatePasswordResponse.h"
#include "server/responses/UpdateUserNameResponse.h"
#include "server/responses/UserStoriesConsumeTicketResponse.h"
#include "server/responses/UserStoriesFinishReadResponse.h"

#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"

#include "engine/async/FrameAwaitables.h"

#include <algorithm>

namespace ostrel {
namespace {

bool IsOk(const ServerResponse& response)
{
    return response.AppStatusCode == AppStatusCode::OK;
}

} // namespace

engine::Task<std::shared_ptr<ServerRequiredSaveData>> ServerRequiredSaveData::CreateInstanceAndLoad()
{
    auto data = std::shared_ptr<ServerRequiredSaveData>(new ServerRequiredSaveData());
    for (;;) {
        auto server = CurrentServer();
        TitleResponse response = co_await server->Communicate(TitleRequest());
        // Every name, id and ticket answer reads the requester: an OK without one is no answer.
        if (IsOk(response) && response.Requester) {
            data->_user = *response.Requester;
            data->_termOfService = response.TermOfService.value_or("");
            // The blank records must exist first, because ApplySaveDataToUserChapters only updates
            // records already in the list. With an empty list the stories would be stored but no
            // chapter would show them.
            data->InitUserChapters();
            data->ApplySaveDataToUserChapters(response.UserStories.value_or(std::vector<UserStory>()),
                response.UserTalkSelections.value_or(std::vector<UserTalkSelection>()));
            // 0 means that no next story is known, as on a new installation or after
            // TakeOverAccount has reset it. The highest story id is then chosen: stories 3, 7 and
            // 5 give 7. A value already stored is left alone.
            if (NextReadStoryId() == 0) {
                int32_t highest = 0;
                for (const UserStory& story : data->_userStories)
                    highest = std::max(highest, story.StoryId);
                // An account without stories starts where a new one does.
                SetNextReadStoryIdSetting(highest > 0 ? highest : 1);
            }
            co_return data;
        }
        // Reached after a refused answer and also after an OK one without a requester. The number
        // of attempts has no limit.
        co_await engine::Delay(1000);
    }
}

// Both lists are taken by value because UnlockStory and ConsumeTicket pass the member
// _userTalkSelections itself; the copy keeps the assignment at the end independent of its source.
void ServerRequiredSaveData::ApplySaveDataToUserChapters(
    std::vector<UserStory> userStories, std::vector<UserTalkSelection> userTalkSelections)
{
    const MemoryDatabase& database = Database();
    // Holds copies of the records, not pointers to them, so an exception from ApplyServerData can
    // leave only a copy half updated.
    std::vector<UserChapter> applied;
    applied.reserve(_userChapters.size());
    for (const auto& chapter : _userChapters) {
        applied.push_back(*chapter);
        applied.back().ApplyServerData(userStories, userTalkSelections, database);
    }
    // The screens hold these records: they are updated, not replaced.
    for (size_t i = 0; i < applied.size(); ++i)
        *_userChapters[i] = std::move(applied[i]);
    // Moved only now, since ApplyServerData reads both lists for every chapter in the loop above.
    _userStories = std::move(userStories);
    _userTalkSelections = std::move(userTalkSelections);
    // Has to follow the record update, as the words are derived from the unlocked stories in those
    // records.
    ResetUnlockedDictionaryWordIdsByUserChapters();
}

engine::Task<bool> ServerRequiredSaveData::SetName(
    std::string kanjiSei, std::string kanjiMei, std::string kanaSei, std::string kanaMei)
{
    // Keeps this object alive while the coroutine is suspended: a Reload in the meantime may drop
    // the last other reference, and _user is a member. The other operations do the same.
    auto self = shared_from_this();
    auto server = CurrentServer();
    UpdateUserNameResponse response = co_await server->Communicate(UpdateUserNameRequest(
        _user.Id, std::move(kanjiSei), std::move(kanjiMei), std::move(kanaSei), std::move(kanaMei)));
    // The new name is not copied into _user here; the name getters show it once SetUser has
    // brought a newer record.
    co_return IsOk(response);
}

engine::Task<bool> ServerRequiredSaveData::TakeOverAccount(std::string takeOverCode, std::string password)
{
    auto self = shared_from_this();
    auto server = CurrentServer();
    // Without a stored client id the request carries an empty string.
    TakeOverAccountResponse response = co_await server->Communicate(TakeOverAccountRequest(
        std::move(takeOverCode), std::move(password), TokenLoader::Instance().ClientId().value_or("")));
    if (!IsOk(response))
        co_return false;
    // Dropped before Reload, so that the title request does not go out with the access token held
    // for the previous account.
    TokenLoader::Instance().ClearAccessToken();
    // Also needed before Reload: the load picks a next story only when it finds 0, and would
    // otherwise keep the one of the previous account.
    SetNextReadStoryIdSetting(0);
    // Replaces the current instance, so from here on this object is the old one and may be held by
    // self alone. A failure of the load passes on to the caller, with the token and the next story
    // already cleared.
    co_await Reload();
    co_return true;
}

engine::Task<bool> ServerRequiredSaveData::UpdatePassword(std::string password)
{
    auto self = shared_from_this();
    auto server = CurrentServer();
    UpdatePasswordResponse response = co_await server->Communicate(UpdatePasswordRequest(std::move(password)));
    co_return IsOk(response);
}

// The request names the story alone, so the chapter id is ignored.
engine::Task<bool> ServerRequiredSaveData::UnlockStory(int32_t, int32_t storyId)
{
    auto self = shared_from_this();
    auto server = CurrentServer();
    CreateUserStoriesResponse response = co_await server->Communicate(CreateUserStoriesRequest(_user.Id, storyId));
    if (!IsOk(response))
        co_return false;
    // The answer's list replaces the stored one as a whole and a missing list counts as empty, so
    // the server has to send all of the player's stories, not just the new one. The talk
    // selections are passed back in unchanged.
    ApplySaveDataToUserChapters(response.UserStories.value_or(std::vector<UserStory>()), _userTalkSelections);
    co_return true;
}

engine::Task<bool> ServerRequiredSaveData::FinishReadStory(int32_t, int32_t storyId,
    std::vector<MasterTalkSelection> selectedTalkSelections, bool isSkip, bool isAuto, int32_t readSec)
{
    auto self = shared_from_this();
    // The server gets only the ids of the chosen selections, in the order in which they were
    // passed in.
    std::vector<int32_t> ids;
    for (const MasterTalkSelection& selection : selectedTalkSelections)
        ids.push_back(selection.Id());
    auto server = CurrentServer();
    UserStoriesFinishReadResponse response = co_await server->Communicate(
        UserStoriesFinishReadRequest(_user.Id, storyId, std::move(ids), isSkip, isAuto, readSec));
    if (!IsOk(response))
        co_return false;
    // Unlike UnlockStory, this takes the talk selections from the answer too, and they replace the
    // stored ones in full.
    ApplySaveDataToUserChapters(response.UserStories.value_or(std::vector<UserStory>()),
        response.UserTalkSelections.value_or(std::vector<UserTalkSelection>()));
    co_return true;
}

engine::Task<bool> ServerRequiredSaveData::ConsumeTicket(int32_t, int32_t storyId)
{
    auto self = shared_from_this();
    // Judged by the cached count, which spares a request that has nothing to spend. The count is
    // not lowered here; it changes when a newer user record arrives.
    if (_user.TicketCount <= 0)
        co_return false;
    auto server = CurrentServer();
    UserStoriesConsumeTicketResponse response
        = co_await server->Communicate(UserStoriesConsumeTicketRequest(_user.Id, storyId));
    if (!IsOk(response))
        co_return false;
    ApplySaveDataToUserChapters(response.UserStories.value_or(std::vector<UserStory>()), _userTalkSelections);
    // Comes after the progress has been applied, so a refused or failed spend leaves the pending
    // reminder as it was. Each further spend replaces the reminder instead of adding one.
    ScheduleTicketRecoveryNotification();
    co_return true;
}

engine::Task<TransitionResult> ServerRequiredSaveData::RecoveryTicketCount(TicketRecoveryType recoveryType)
{
    auto self = shared_from_this();
    bool known = recoveryType == TicketRecoveryType::StoryShare || recoveryType == TicketRecoveryType::Share
        || recoveryType == TicketRecoveryType::Advertisement;
    // A reason the server does not know recovers nothing; success would be a lie.
    if (!known)
        co_return TransitionResult::Error(TransitionResult::DefaultErrorMessage, AppStatusCode::Error);
    auto server = CurrentServer();
    RecoverUserTicketResponse response = co_await server->Communicate(RecoverUserTicketRequest(_user.Id, recoveryType));
    if (!response.IsSuccessful())
        co_return TransitionResult::FromResponse(&response);
    // An answer without the player's record keeps the one the requester brought.
    if (response.User)
        _user = *response.User;
    // A missing and an empty message both skip the dialog. Otherwise the dialog is awaited, so the
    // caller gets its result only after that.
    if (response.RecoveredMessage && !response.RecoveredMessage->empty()) {
        LocatorParameters parameters;
        parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::string("『手鏡』の補充"));
        parameters.Add(MessageDialogPresenter::ParameterKeys::Body, *response.RecoveredMessage);
        parameters.Add(MessageDialogPresenter::ParameterKeys::HiddenCloseButton, true);
        co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    }
    // Looks at the count after the dialog, so a user record that arrived while it was open is
    // taken into account. With 4 tickets the reminder stays; from 5 on it is cancelled.
    if (_user.TicketCount >= 5)
        CancelAllNotifications();
    co_return TransitionResult::Ok();
}

} // namespace ostrel
