/*
 * Takes each HTTP request through Route, which picks the admin, master-data or game handler by
 * path prefix. Admin requests change two pieces of shared state, the fault list and the clock
 * offset. Later requests then meet the faults, and game answers follow the shifted clock. Helpers
 * and handlers report bad input by throwing BadRequest or NotFound, which Route turns into 400 or
 * 404. Bind has to succeed before Serve is called.
 */
#include "DevServer.h"

#include "GameClock.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace devserver {
namespace {

constexpr const char* MessagePack = "application/x-msgpack";
// Each game request has to carry all of these; RequireDefaultParameters checks that they are
// present, and looks at the values of format and server_version only.
constexpr const char* DefaultParameters[]
    = {"idfa", "idfv", "user_agent", "device_model", "format", "version", "server_version"};

void PlainText(httplib::Response& response, int status, const std::string& text)
{
    response.status = status;
    response.set_content(text + "\n", "text/plain; charset=utf-8");
}

// Cuts the query out of the raw request target, so it is still URL-encoded when
// RequestParameters::Decode gets it. No '?' and a '?' at the very end both give an empty string.
std::string QueryOf(const httplib::Request& request)
{
    size_t mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// The third form is how an IPv6 socket reports an IPv4 loopback peer.
bool IsLoopback(const std::string& address)
{
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

// The parameters, from the query of a GET or DELETE or the form body of a POST or PUT, as
// the client sends them.
RequestParameters ReadParameters(const httplib::Request& request)
{
    bool inQuery = request.method == "GET" || request.method == "DELETE";
    if (inQuery) {
        // The HTTP library does not read the body of a GET: its announcement is enough.
        if (!request.body.empty()
            || (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0")
            || request.has_header("Transfer-Encoding"))
            throw BadRequest(request.method + " carries its parameters in the query, not a body");
        return RequestParameters::Decode(QueryOf(request));
    }
    if (!QueryOf(request).empty())
        throw BadRequest(request.method + " carries its parameters in a form body, not the query");
    // A prefix test, so a suffix such as "; charset=utf-8" is accepted. A missing header reads as
    // an empty string and is refused.
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
        throw BadRequest("the body is not a URL-encoded form");
    return RequestParameters::Decode(request.body);
}

void RequireDefaultParameters(const RequestParameters& parameters)
{
    for (const char* key : DefaultParameters)
        if (!parameters.Has(key))
            throw BadRequest(std::string("the default parameter ") + key + " is missing");
    if (parameters.Text("format") != "mpac")
        throw BadRequest("format is not mpac");
    // Digits only: "12" passes, "-1" and "1.2" do not. The number is not compared with the
    // server's own version here.
    auto serverVersion = parameters.Text("server_version");
    if (serverVersion.empty() || serverVersion.find_first_not_of("0123456789") != std::string::npos)
        throw BadRequest("server_version is not a whole number");
}

// "Token abc" gives "abc". A missing header, another scheme or an empty token gives no value
// instead of an error, which leaves the decision to the game.
std::optional<std::string> TokenOf(const httplib::Request& request)
{
    std::string header = request.get_header_value("Authorization");
    constexpr std::string_view Prefix = "Token ";
    if (header.rfind(Prefix, 0) != 0 || header.size() == Prefix.size())
        return std::nullopt;
    return header.substr(Prefix.size());
}

Fault ReadFault(const RequestParameters& parameters)
{
    static const std::pair<const char*, Fault::Kind> Kinds[] = {{"status", Fault::Kind::Status},
        {"http", Fault::Kind::HttpStatus}, {"delay", Fault::Kind::Delay}, {"empty", Fault::Kind::EmptyBody},
        {"malformed", Fault::Kind::MalformedBody}, {"nil_locator", Fault::Kind::NilLocator}};
    Fault fault;
    std::string kind = parameters.Text("kind");
    auto found
        = std::find_if(std::begin(Kinds), std::end(Kinds), [&](const auto& entry) { return kind == entry.first; });
    if (found == std::end(Kinds))
        throw BadRequest("kind is not status, http, delay, empty, malformed or nil_locator");
    fault.kind = found->second;
    fault.path = parameters.Text("path");
    // Without a count the fault hits one request. Without a value it gets 0, which the checks
    // below accept for a delay but refuse for an HTTP fault.
    fault.remaining = parameters.OptionalInteger("count").value_or(1);
    fault.value = parameters.OptionalInteger("value").value_or(0);
    fault.message = parameters.Find("message");
    fault.locator = parameters.Find("locator");
    if (fault.remaining < 1)
        throw BadRequest("count is below 1");
    if (fault.kind == Fault::Kind::HttpStatus && (fault.value < 400 || fault.value > 599))
        throw BadRequest("an HTTP fault is a status from 400 to 599");
    if (fault.kind == Fault::Kind::Delay && (fault.value < 0 || fault.value > 600000))
        throw BadRequest("a delay is 0 to 600000 milliseconds");
    return fault;
}

} // namespace

// The game is held by reference and must outlive the server; the master file is moved in and kept
// in memory.
DevServer::DevServer(GameState& game, std::vector<uint8_t> masterFile) : _game(game), _masterFile(std::move(masterFile))
{
    // Request bodies may be up to 1 << 20 = 1,048,576 bytes, and the read timeout is in seconds.
    _http.set_payload_max_length(1 << 20);
    _http.set_read_timeout(10);
    _http.set_tcp_nodelay(true);
    // One handler takes every path of the four methods, so the choice by path is made in Route
    // alone.
    auto route = [this](const httplib::Request& request, httplib::Response& response) { Route(request, response); };
    _http.Get(".*", route);
    _http.Post(".*", route);
    _http.Put(".*", route);
    _http.Delete(".*", route);
    // Catches what Route lets through, that is, anything but BadRequest and NotFound. The details
    // go to stderr and the client sees only a plain 500.
    _http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string what = "unknown failure";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            what = exception.what();
        } catch (...) {
        }
        std::cerr << "devserver: " << what << std::endl;
        PlainText(response, 500, "internal error");
    });
}

// Only claims the port; requests are answered once Serve runs. The caller can therefore learn a
// freely picked port first. A port that cannot be bound gives -1.
int DevServer::Bind(int port)
{
    if (port == 0)
        return _http.bind_to_any_port("127.0.0.1");
    return _http.bind_to_port("127.0.0.1", port) ? port : -1;
}

void DevServer::Serve()
{
    _http.listen_after_bind();
}

// Seconds since the epoch plus the admin offset: an offset of 86400 makes the game see the same
// time one day later.
double DevServer::Now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() + _clockOffset.load();
}

void DevServer::Route(const httplib::Request& request, httplib::Response& response)
{
    try {
        if (request.path.rfind("/admin/", 0) == 0)
            HandleAdmin(request, response);
        else if (request.path.rfind(MasterDataPathPrefix, 0) == 0)
            HandleMasterData(request, response);
        else
            HandleGame(request, response);
    } catch (const BadRequest& error) {
        PlainText(response, 400, error.what());
    } catch (const NotFound& error) {
        PlainText(response, 404, error.what());
    }
}

void DevServer::HandleMasterData(const httplib::Request& request, httplib::Response& response)
{
    // Route has already matched the prefix, so the cut stays within the path.
    std::string_view rest = std::string_view(request.path).substr(std::string_view(MasterDataPathPrefix).size());
    // ".bytes" is 6 characters long, so a size of 6 means that nothing stands before it. A rest of
    // "v1.bytes" passes; a slash is not in the allowed set, so deeper paths are refused. The name
    // is only checked: each accepted name gets the same file.
    if (request.method != "GET" || !rest.ends_with(".bytes") || rest.size() == 6
        || rest.substr(0, rest.size() - 6)
                .find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-")
            != std::string_view::npos)
        throw NotFound("no such master-data file");
    // Faults act in the order added, and an HTTP status ends the request. The other kinds have no
    // effect here, though Take counts them down as well.
    for (const Fault& fault : _faults.Take(request.path)) {
        if (fault.kind == Fault::Kind::Delay)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault.value));
        if (fault.kind == Fault::Kind::HttpStatus) {
            PlainText(response, static_cast<int>(fault.value), "injected");
            return;
        }
    }
    response.set_content(
        reinterpret_cast<const char*>(_masterFile.data()), _masterFile.size(), "application/octet-stream");
}

void DevServer::HandleAdmin(const httplib::Request& request, httplib::Response& response)
{
    if (!IsLoopback(request.remote_addr)) {
        PlainText(response, 403, "the admin endpoint answers this machine only");
        return;
    }
    if (request.method != "POST")
        throw NotFound("the admin endpoint takes POST");
    RequestParameters parameters = RequestParameters::Decode(request.body);
    if (request.path == "/admin/fault")
        _faults.Add(ReadFault(parameters));
    else if (request.path == "/admin/clear")
        _faults.Clear();
    else if (request.path == "/admin/advance_time")
        _clockOffset.store(_clockOffset.load() + parameters.Integer("seconds"));
    else
        throw NotFound("no such admin action");
    PlainText(response, 200, "ok");
}

void DevServer::HandleGame(const httplib::Request& request, httplib::Response& response)
{
    // Taken before the request is checked, so one that is then refused with 400 or 406 still uses
    // up a count.
    std::vector<Fault> faults = _faults.Take(request.path);
    // Delays come first, wherever they stand in the list, and add up: 200 and 300 wait 500
    // milliseconds. A delay can thus be combined with another fault.
    for (const Fault& fault : faults)
        if (fault.kind == Fault::Kind::Delay)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault.value));
    // The first of these three kinds decides the response. Returning here skips the game, so its
    // stored state does not change.
    for (const Fault& fault : faults) {
        switch (fault.kind) {
        case Fault::Kind::HttpStatus:
            PlainText(response, static_cast<int>(fault.value), "injected");
            return;
        case Fault::Kind::EmptyBody:
            response.set_content("", MessagePack);
            return;
        case Fault::Kind::MalformedBody:
            // A map that promises entries and then holds a code MessagePack never uses.
            response.set_content(std::string("\x85\xc1\xff", 3), MessagePack);
            return;
        default:
            break;
        }
    }
    // An exact comparison: a header that lists further types is refused too.
    if (request.get_header_value("Accept") != MessagePack) {
        PlainText(response, 406, "the client accepts application/x-msgpack only");
        return;
    }
    GameRequest game {request.method, request.path, ReadParameters(request), TokenOf(request)};
    RequireDefaultParameters(game.parameters);
    // Read once, so that the times the game stores and the current_time of the answer agree.
    double now = Now();
    std::optional<Answer> answer;
    // An injected status stands in for the game's answer: Handle is not called and nothing is
    // stored. With several, the last one wins.
    for (const Fault& fault : faults)
        if (fault.kind == Fault::Kind::Status) {
            answer = Answer::Status(static_cast<int32_t>(fault.value), fault.message);
            if (fault.locator)
                answer->Locator(fault.locator);
        }
    if (!answer)
        answer = _game.Handle(game, now);
    // Runs after the answer exists, because it replaces any locator already set with nil.
    for (const Fault& fault : faults)
        if (fault.kind == Fault::Kind::NilLocator)
            answer->Locator(std::nullopt);
    std::vector<uint8_t> bytes = answer->Encode(TimeText(now), _game.Options().serverVersion);
    response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(), MessagePack);
}

} // namespace devserver
