/*
 * Holds the tokens and the client id twice, in fields and in the preference store. LoadAsync fills
 * the token fields from the store and takes the client id from its caller; after that, storing or
 * clearing a token changes field and store together and saves at once. Tokens pass IsUsableToken
 * both when read back and when stored.
 */
#include "server/TokenLoader.h"

#include "engine/log/Log.h"
#include "engine/serial/Guid.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/PreferenceStore.h"

#include <algorithm>

namespace ostrel {
namespace {

std::shared_ptr<engine::PreferenceStore> Store()
{
    return engine::PreferenceStore::Current();
}

// A refused token is named by its key only: its value never reaches the log.
std::string ReadToken(const char* key)
{
    std::string value = Store()->GetString(key);
    if (TokenLoader::IsUsableToken(value))
        return value;
    engine::Log::Warning(std::string("The stored ") + key + " holds a control character and is ignored");
    return {};
}

} // namespace

TokenLoader& TokenLoader::Instance()
{
    static TokenLoader instance;
    return instance;
}

bool TokenLoader::IsUsableToken(std::string_view token)
{
    // An empty token passes. The cast matters where char is signed: byte 0xE3 would be negative
    // there and count as below 0x20. "ab\n" is refused for its 0x0a.
    return std::none_of(token.begin(), token.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

engine::Task<void> TokenLoader::LoadAsync(std::string clientId)
{
    _idfv = engine::DeviceInfo::Current()->DeviceUniqueIdentifier();
    _token = ReadToken(TokenKey);
    _accessToken = ReadToken(AccessTokenKey);
    // Sets the field only; SaveClientId is what writes a client id to the store.
    _clientId = std::move(clientId);
    return engine::Task<void>::CompletedTask();
}

std::string TokenLoader::GenerateNewClientId()
{
    return engine::serial::Guid::NewGuid();
}

void TokenLoader::SaveClientId(std::string value)
{
    auto store = Store();
    store->SetString(ClientIdKey, value);
    store->Save();
    _clientId = std::move(value);
}

std::string TokenLoader::GetClientId() const
{
    auto store = Store();
    return store->GetString(ClientIdKey);
}

void TokenLoader::StoreToken(const AuthToken& authToken)
{
    auto store = Store();
    // A refused token changes nothing: the former one stays in the field and in the store.
    if (!IsUsableToken(authToken.Id)) {
        engine::Log::Warning("An auth token holding a control character was refused");
        return;
    }
    _token = authToken.Id;
    store->SetString(TokenKey, _token);
    store->Save();
}

void TokenLoader::ClearToken()
{
    auto store = Store();
    _token.clear();
    store->DeleteKey(TokenKey);
    store->Save();
}

void TokenLoader::StoreAccessToken(std::string accessToken)
{
    auto store = Store();
    if (!IsUsableToken(accessToken)) {
        engine::Log::Warning("An access token holding a control character was refused");
        return;
    }
    _accessToken = std::move(accessToken);
    store->SetString(AccessTokenKey, _accessToken);
    store->Save();
}

void TokenLoader::ClearAccessToken()
{
    auto store = Store();
    _accessToken.clear();
    store->DeleteKey(AccessTokenKey);
    store->Save();
}

void TokenLoader::ClearTokenAndClientId()
{
    auto store = Store();
    _token.clear();
    _accessToken.clear();
    store->DeleteKey(TokenKey);
    store->DeleteKey(AccessTokenKey);
    store->DeleteKey(ClientIdKey);
    store->Save();
}

void TokenLoader::InitClientUserData(std::string newClientId, int32_t nextReadStoryId)
{
    auto store = Store();
    store->DeleteAll();
    store->Save();
    // DeleteAll does not touch the fields, so this call is what empties the tokens in memory. It
    // must come before SaveClientId, because it also deletes the client id key.
    ClearTokenAndClientId();
    SaveClientId(std::move(newClientId));
    store->SetInt(NextReadStoryIdKey, nextReadStoryId);
    store->Save();
}

} // namespace ostrel
