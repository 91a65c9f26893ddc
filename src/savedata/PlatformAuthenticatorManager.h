#pragma once

#include "server/responses/UserShowResponse.h"

#include "engine/async/Task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// Decides at every launch which client id to use: the one on the device, one restored from the
// cloud saved game after the player confirms, or a new one; and backs the local id up to the
// cloud when the cloud holds none. A state machine whose states, dialogs and flags follow the
// launch's rules; the flag "FlagForSaveClientId" asks the next launch to check the cloud.
// Main thread only.
class PlatformAuthenticatorManager {
public:
    enum class State : int32_t {
        CheckVersionUp = 0,
        CheckLocalClientId = 1,
        CheckFlagForSaveClientId = 2,
        LoadCloudClientId = 3,
        AfterLoadCloudClientIdHasLocalId = 4,
        AfterLoadCloudClientIdNoLocalId = 5,
        GenerateNewClientIdKeepCloudId = 6,
        GenerateNewClientIdUpdateCloudId = 7,
        GetOldAccountInfo = 8,
        ModalForNewClientId = 9,
        ModalForUseCloudId = 10,
        ModalForRemoveCloudId = 11,
    };

    static constexpr const char* FlagForSaveClientIdKey = "FlagForSaveClientId";
    static constexpr const char* CheckedKey = "PlatformAuthenticatorChecked";

    PlatformAuthenticatorManager() = default;
    virtual ~PlatformAuthenticatorManager() = default;

    // The one manager of the process, made on first use.
    static PlatformAuthenticatorManager& Instance();

    // Runs the machine from its first state until a state finishes with the client id.
    virtual engine::Task<std::string> LoadClientId();

    State CurrentState() const { return _state; }
    // The states entered since the current run began, in order.
    const std::vector<State>& StateHistories() const { return _stateHistories; }

    static bool IsFlagForSaveClientIdOn();
    static void UpdateFlagForSaveClientId(bool on);

protected:
    virtual engine::Task<bool> Authenticate();
    virtual engine::Task<std::pair<bool, std::string>> LoadCloudClientId();
    virtual engine::Task<bool> SaveCloudClientId(std::string value);
    // Sent with the communicator's error handling off: a failure comes back as a response.
    virtual engine::Task<UserShowResponse> GetOldAccountInfoFromServer(std::string cloudClientId);
    // The message dialog with the title and body; true when the player pressed OK.
    virtual engine::Task<bool> ShowModal(std::string title, std::string body);
    virtual engine::Task<bool> ShowCautionModal(std::string title, std::string body);

private:
    void Enter(State state);
    // A new id stored as a fresh installation state.
    void GenerateNewClientId();
    // The account's story to read next, or 1 when the master data has no such story.
    static int32_t KnownStoryOr1(int32_t storyId);

    State _state = State::CheckVersionUp;
    std::vector<State> _stateHistories;
    std::string _localClientId;
    std::string _cloudClientId;
    std::string _newClientId;
    std::optional<UserShowResponse> _cloudAccountInfo;
    bool _signedIn = false;
    bool _cloudReadSucceeded = false;
    bool _cloudWriteSucceeded = false;
};

} // namespace ostrel
