/*
 * Builds, sends and awaits requests that share one HTTP client and one destination. Setup makes
 * the client; the host and protocol are set apart from it and copied into each Connection when it
 * is constructed, so a later change does not reach connections already built. Headers collect in a
 * list of their own and join the request in Connect. Setup has to come before Connect, and Connect
 * before the await.
 */
#include "server/Connection.h"

#include "server/ConnectionScheduler.h"
#include "server/TokenLoader.h"

#include "framework/BuildSettings.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestSystem.h"

#include <charconv>
#include <stdexcept>

namespace ostrel {
namespace {

struct ClassState {
    std::shared_ptr<VantorHttpClient> client;
    std::optional<std::string> protocol;
    std::optional<std::string> hostName;
};

// Created on first use, so it does not depend on the order in which static objects of other
// sources are initialized.
ClassState& Shared()
{
    static ClassState state;
    return state;
}

// Cuts off the port before comparing: "localhost:8080" gives "localhost" and "[::1]:8080" gives
// "[::1]". The bracket form is tested first because the address itself contains colons. Without a
// closing bracket the name becomes empty and does not match.
bool IsLoopbackHost(std::string_view host)
{
    std::string_view name = host;
    if (name.starts_with("[")) {
        name = name.substr(0, name.find(']') + 1);
    } else if (size_t colon = name.rfind(':'); colon != std::string_view::npos) {
        name = name.substr(0, colon);
    }
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

} // namespace

void Connection::Setup()
{
    auto client = std::make_shared<VantorHttpClient>();
    engine::Node& node = engine::Node::Create("ConnectionScheduler");
    auto& scheduler = node.AddComponent<ConnectionScheduler>();
    // The client gets its scheduler before it is published, so nobody can fetch it from Client
    // without one. On a repeated run the new client takes the place of the old.
    client->SetConnectionScheduler(scheduler.Scheduler());
    Shared().client = std::move(client);
    // The settings checked the value's shape when they were read.
    const std::string& limit = BuildSettings::Current()->Get("MaxResponseBodyBytes");
    uint64_t bytes = 0;
    std::from_chars(limit.data(), limit.data() + limit.size(), bytes);
    engine::net::WebRequestSystem::Current().SetMaxBodyBytes(bytes);
}

const std::shared_ptr<VantorHttpClient>& Connection::Client()
{
    return Shared().client;
}

const std::optional<std::string>& Connection::Protocol()
{
    return Shared().protocol;
}

void Connection::SetProtocol(std::optional<std::string> protocol)
{
    Shared().protocol = std::move(protocol);
}

const std::optional<std::string>& Connection::HostName()
{
    return Shared().hostName;
}

// Splits the value at each "://". Exactly two parts with http or https in front set both protocol
// and host. Any other value is stored whole as the host and keeps the protocol set earlier:
// "localhost:8080" after an https setting stays on https, and becomes http only if no protocol was
// set.
void Connection::SetHostName(const std::string& value)
{
    ClassState& state = Shared();
    std::vector<std::string_view> parts;
    std::string_view rest = value;
    for (size_t at; (at = rest.find(ProtocolDelimiter)) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + std::string_view(ProtocolDelimiter).size());
    }
    parts.push_back(rest);
    if (parts.size() == 2 && (parts[0] == HttpsProtocol || parts[0] == HttpProtocol)) {
        state.protocol = std::string(parts[0]);
        state.hostName = std::string(parts[1]);
    } else {
        state.hostName = value;
        if (!state.protocol || state.protocol->empty())
            state.protocol = HttpProtocol;
    }
    // Checked after both branches, so a protocol kept from an earlier call counts too. It only
    // logs; the destination is still used.
    if (state.protocol == HttpProtocol && !IsLoopbackHost(*state.hostName))
        engine::Log::Warning("The game API is reached over plain http at " + *state.hostName);
}

void Connection::ClearDestination()
{
    Shared().protocol.reset();
    Shared().hostName.reset();
}

Connection::Connection(std::string method, std::string url, std::optional<VantorKeyValueList> urlParams)
{
    const ClassState& state = Shared();
    // An unset destination becomes empty text here and does not throw.
    _requestParams.protocol = state.protocol.value_or("");
    _requestParams.host = state.hostName.value_or("");
    _requestParams.method = std::move(method);
    _requestParams.path = std::move(url);
    _requestParams.parameters = std::move(urlParams);
    _requestParams.timeoutSec = DefaultTimeoutSec;
    _headers = {{"Accept", "application/x-msgpack"}};
    const TokenLoader& tokens = TokenLoader::Instance();
    // The access token goes first and the other token steps in only when it is empty. An access
    // token that is present but not usable is not replaced: the request then goes out without an
    // Authorization header.
    const std::string& token = tokens.AccessToken().empty() ? tokens.Token() : tokens.AccessToken();
    if (!token.empty() && TokenLoader::IsUsableToken(token))
        _headers.emplace_back("Authorization", "Token " + token);
}

// Names are compared exactly, including upper and lower case. A replaced header keeps its place in
// the list.
void Connection::AddHeaderEntry(const std::string& key, const std::string& value)
{
    for (auto& [name, existing] : _headers) {
        if (name == key) {
            existing = value;
            return;
        }
    }
    _headers.emplace_back(key, value);
}

void Connection::SetForm(const FormParams& form)
{
    _requestParams.body = form.Data();
    for (const auto& [key, value] : form.Headers())
        AddHeaderEntry(key, value);
}

void Connection::SetBody(std::vector<uint8_t> body, const std::string& contentType)
{
    _requestParams.body = std::move(body);
    AddHeaderEntry("Content-Type", contentType);
}

Connection& Connection::Connect()
{
    const auto& client = Client();
    if (!client)
        throw std::logic_error("the HTTP client does not exist before Connection::Setup");
    // Headers added after this point no longer reach the request being sent.
    _requestParams.headers = _headers;
    _connection = client->CreateConnection(_requestParams);
    _connection->Connect();
    return *this;
}

Connection::Awaiter Connection::operator co_await()
{
    if (!_connection)
        throw std::logic_error("Cannot await before 'Connect'");
    return Awaiter(*_connection);
}

} // namespace ostrel
