#pragma once

#include "server/responses/AuthToken.h"

#include "engine/async/Task.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

// This installation's identity towards the game API: the client id, the auth token issued for
// it and the access token derived from that, kept in the preference store; and the advertising
// id and device id sent with every request. None of them is ever logged. A token holding a
// control character could break the request it rides in, so it is refused: never stored, and
// read as empty when the store holds one. Main thread only.
class TokenLoader {
public:
    static constexpr const char* ClientIdKey = "clientId";
    static constexpr const char* TokenKey = "token";
    static constexpr const char* AccessTokenKey = "accessToken";
    static constexpr const char* NextReadStoryIdKey = "NextReadStoryId";

    static TokenLoader& Instance();

    const std::optional<std::string>& ClientId() const { return _clientId; }
    const std::string& Token() const { return _token; }
    const std::string& AccessToken() const { return _accessToken; }
    const std::string& Idfa() const { return _idfa; }
    const std::string& Idfv() const { return _idfv; }

    // The device id from the platform and the stored tokens; completes at once.
    engine::Task<void> LoadAsync(std::string clientId);
    // An advertising id the platform does not report is kept as the empty text.
    void SetIdfa(std::optional<std::string> idfa) { _idfa = std::move(idfa).value_or(""); }
    // A version 4 GUID from a secure random source, in its 36-character text form.
    static std::string GenerateNewClientId();
    void SaveClientId(std::string value);
    // The stored client id, empty when none; the field is not consulted.
    std::string GetClientId() const;
    void StoreToken(const AuthToken& authToken);
    void ClearToken();
    void StoreAccessToken(std::string accessToken);
    void ClearAccessToken();
    // Forgets both tokens and the stored client id; ClientId keeps its value.
    void ClearTokenAndClientId();
    // A fresh installation state for a client id: the whole store is emptied first.
    void InitClientUserData(std::string newClientId, int32_t nextReadStoryId);

    // Whether a token may be sent in a header.
    static bool IsUsableToken(std::string_view token);

private:
    std::optional<std::string> _clientId;
    std::string _token;
    std::string _accessToken;
    std::string _idfa;
    std::string _idfv;
};

} // namespace ostrel
