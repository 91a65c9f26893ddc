/*
 * Runs the launch's choice of client id as a loop over states, each of which enters the next one
 * or returns the id. The member fields carry the results of sign-in, cloud read, account lookup
 * and cloud write from state to state, and the start of a run resets them. A local id is returned
 * without any dialog; without one, the cloud's answer decides between creating an id and asking
 * the player. The steps that reach outside are virtual, so a subclass can replace them without
 * touching the loop.
 */
#include "savedata/PlatformAuthenticatorManager.h"

#include "savedata/Authenticator.h"
#include "savedata/CurrentServer.h"

#include "server/TokenLoader.h"
#include "server/requests/UserShowRequest.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/tables/MasterStoryTable.h"

#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"

#include "engine/services/PreferenceStore.h"

#include <stdexcept>

namespace ostrel {
namespace {

constexpr const char* CloudErrorTitle = "クラウド連携 エラー";
constexpr const char* CloudConfirmTitle = "クラウド連携 確認";
constexpr const char* NewClientIdBody = "クラウドに接続できませんでした。\n新しいプレイデータで遊びますか？";
constexpr const char* UseCloudIdBody
    = "クラウド上に以前のプレイデータがみつかりました。\n以前のプレイデータで遊びますか？";
constexpr const char* UseCloudIdWithNamePrefix = "以下のプレイデータがクラウド上に保存されています\nプレイヤー名：";
constexpr const char* UseCloudIdWithNameSuffix = "\nこのプレイデータで遊びますか？";
constexpr const char* RemoveCloudIdBody
    = "新しいプレイデータで遊びますか？\n\nクラウド上のプレイデータが上書きされますが\n本当によろしいでしょうか？";

} // namespace

PlatformAuthenticatorManager& PlatformAuthenticatorManager::Instance()
{
    static PlatformAuthenticatorManager instance;
    return instance;
}

// A flag that was never stored reads as 0, which is off.
bool PlatformAuthenticatorManager::IsFlagForSaveClientIdOn()
{
    return engine::PreferenceStore::Current()->GetInt(FlagForSaveClientIdKey, 0) == 1;
}

// Saves the store at once, because the value is meant for the next launch and must outlast this
// process.
void PlatformAuthenticatorManager::UpdateFlagForSaveClientId(bool on)
{
    auto store = engine::PreferenceStore::Current();
    store->SetInt(FlagForSaveClientIdKey, on ? 1 : 0);
    store->Save();
}

// Keeps the current state and the history in step. States that return the id enter nothing
// further, so after a run CurrentState still tells where it ended.
void PlatformAuthenticatorManager::Enter(State state)
{
    _state = state;
    _stateHistories.push_back(state);
}

// The new id starts at story 1 and is kept in the member for the state that called this to return
// or back up.
void PlatformAuthenticatorManager::GenerateNewClientId()
{
    _newClientId = TokenLoader::GenerateNewClientId();
    TokenLoader::Instance().InitClientUserData(_newClientId, 1);
}

// Needs the master data loaded, and throws otherwise instead of passing for an unknown story.
int32_t PlatformAuthenticatorManager::KnownStoryOr1(int32_t storyId)
{
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the master data is not loaded");
    const MasterStory* story = nullptr;
    return database->MasterStoryTable().TryFindById(storyId, story) ? storyId : 1;
}

engine::Task<std::string> PlatformAuthenticatorManager::LoadClientId()
{
    // The manager lives on between runs, so everything from an earlier run is cleared first.
    // Entering the first state after clearing makes it the first entry in the history.
    _stateHistories.clear();
    _localClientId.clear();
    _cloudClientId.clear();
    _newClientId.clear();
    _cloudAccountInfo.reset();
    _signedIn = false;
    _cloudReadSucceeded = false;
    _cloudWriteSucceeded = false;
    int32_t nextStory = 1;
    Enter(State::CheckVersionUp);
    for (;;) {
        switch (_state) {
        case State::CheckVersionUp: {
            _localClientId = TokenLoader::Instance().GetClientId();
            auto store = engine::PreferenceStore::Current();
            // A device that already has an id when this check first runs gets the flag, so that
            // its id is offered to the cloud in this same run. The mark is written either way, so
            // this happens only once.
            if (!_localClientId.empty() && store->GetInt(CheckedKey, 0) == 0)
                UpdateFlagForSaveClientId(true);
            store->SetInt(CheckedKey, 1);
            store->Save();
            Enter(State::CheckLocalClientId);
            break;
        }
        case State::CheckLocalClientId:
            Enter(_localClientId.empty() ? State::LoadCloudClientId : State::CheckFlagForSaveClientId);
            break;
        case State::CheckFlagForSaveClientId:
            // The usual launch ends here, with no sign-in and no contact with the cloud.
            if (!IsFlagForSaveClientIdOn())
                co_return _localClientId;
            Enter(State::LoadCloudClientId);
            break;
        case State::LoadCloudClientId:
            _signedIn = co_await Authenticate();
            // Without a sign-in the read is skipped and counts as failed, which leads on to the
            // same states as a read that went wrong.
            if (_signedIn)
                std::tie(_cloudReadSucceeded, _cloudClientId) = co_await LoadCloudClientId();
            Enter(_localClientId.empty() ? State::AfterLoadCloudClientIdNoLocalId
                                         : State::AfterLoadCloudClientIdHasLocalId);
            break;
        case State::AfterLoadCloudClientIdHasLocalId:
            // An empty id means an empty cloud only if the read succeeded. Without that check, a
            // failed read could lead to overwriting an id that is there.
            if (_cloudReadSucceeded && _cloudClientId.empty()) {
                _cloudWriteSucceeded = co_await SaveCloudClientId(_localClientId);
                // A failed write leaves the flag on, so the next launch comes back to this state
                // and tries again.
                UpdateFlagForSaveClientId(!_cloudWriteSucceeded);
            } else {
                UpdateFlagForSaveClientId(false);
            }
            co_return _localClientId;
        case State::AfterLoadCloudClientIdNoLocalId:
            if (!_cloudReadSucceeded)
                Enter(State::ModalForNewClientId);
            else
                Enter(_cloudClientId.empty() ? State::GenerateNewClientIdUpdateCloudId : State::GetOldAccountInfo);
            break;
        // The cloud could not be read, so it may hold an older id and nothing is written to it.
        // The flag makes the next launch look again, and the new id is then backed up only if the
        // cloud turns out to be empty.
        case State::GenerateNewClientIdKeepCloudId:
            GenerateNewClientId();
            UpdateFlagForSaveClientId(true);
            co_return _newClientId;
        case State::GenerateNewClientIdUpdateCloudId:
            GenerateNewClientId();
            // No write is tried for a player who did not sign in; the flag asks the next launch.
            if (_signedIn)
                _cloudWriteSucceeded = co_await SaveCloudClientId(_newClientId);
            UpdateFlagForSaveClientId(!_cloudWriteSucceeded);
            co_return _newClientId;
        case State::GetOldAccountInfo: {
            if (!_cloudAccountInfo) {
                UserShowResponse info = co_await GetOldAccountInfoFromServer(_cloudClientId);
                // A failed lookup doesn't stop the launch: the next dialog then asks without a
                // player name. The user is checked here because that dialog dereferences it.
                if (info.AppStatusCode == AppStatusCode::OK && info.User)
                    _cloudAccountInfo = std::move(info);
            }
            Enter(State::ModalForUseCloudId);
            break;
        }
        case State::ModalForNewClientId:
            // Declining a new id goes back to sign-in and reading the cloud, so this is also the
            // way to retry a failed connection.
            Enter(co_await ShowModal(CloudErrorTitle, NewClientIdBody) ? State::GenerateNewClientIdKeepCloudId
                                                                       : State::LoadCloudClientId);
            break;
        case State::ModalForUseCloudId: {
            nextStory = 1;
            bool confirmed = false;
            if (_cloudAccountInfo) {
                confirmed = co_await ShowModal(CloudConfirmTitle,
                    UseCloudIdWithNamePrefix + _cloudAccountInfo->User->GetFullKanjiName() + UseCloudIdWithNameSuffix);
                // The server may name a story that this device's master data lacks; story 1 takes
                // its place.
                nextStory = KnownStoryOr1(_cloudAccountInfo->LastReadStoryId);
            } else {
                confirmed = co_await ShowModal(CloudConfirmTitle, UseCloudIdBody);
            }
            if (confirmed) {
                TokenLoader::Instance().InitClientUserData(_cloudClientId, nextStory);
                UpdateFlagForSaveClientId(false);
                co_return _cloudClientId;
            }
            // Declining here and then cancelling the next dialog leads back to this question, so
            // the two alternate until the player accepts one of them.
            Enter(State::ModalForRemoveCloudId);
            break;
        }
        case State::ModalForRemoveCloudId:
            Enter(co_await ShowCautionModal(CloudConfirmTitle, RemoveCloudIdBody)
                    ? State::GenerateNewClientIdUpdateCloudId
                    : State::ModalForUseCloudId);
            break;
        }
    }
}

engine::Task<bool> PlatformAuthenticatorManager::Authenticate()
{
    return Authenticator::Authenticate();
}

// The authenticator gives the id first and success second. The pair turns them round to match the
// std::tie in LoadClientId.
engine::Task<std::pair<bool, std::string>> PlatformAuthenticatorManager::LoadCloudClientId()
{
    auto [id, success] = co_await Authenticator::GetGlobalId();
    co_return std::pair<bool, std::string>(success, std::move(id));
}

engine::Task<bool> PlatformAuthenticatorManager::SaveCloudClientId(std::string value)
{
    return Authenticator::SaveGlobalId(std::move(value));
}

engine::Task<UserShowResponse> PlatformAuthenticatorManager::GetOldAccountInfoFromServer(std::string cloudClientId)
{
    // The shared pointer is held across the wait, so the communicator stays alive until the answer
    // is in, even if the application replaces it.
    auto server = CurrentServer();
    co_return co_await server->Communicate(UserShowRequest(std::move(cloudClientId)), true);
}

engine::Task<bool> PlatformAuthenticatorManager::ShowModal(std::string title, std::string body)
{
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::move(title));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, std::move(body));
    LocatorParameters result = co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
    // The dialog reports whether it was cancelled, and the callers want the opposite, so the value
    // is inverted.
    co_return !result.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled);
}

// Shows the same dialog as ShowModal. As a separate virtual step it can be given another look or
// answer for the overwrite question alone.
engine::Task<bool> PlatformAuthenticatorManager::ShowCautionModal(std::string title, std::string body)
{
    return ShowModal(std::move(title), std::move(body));
}

} // namespace ostrel
