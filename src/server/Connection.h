#pragma once

#include "server/FormParams.h"
#include "server/Response.h"

#include "http/VantorHttpClient.h"
#include "http/VantorHttpConnection.h"
#include "http/VantorRequestParams.h"

#include <coroutine>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {

// One request to the game API: the host and protocol every request shares, a method, a path,
// parameters and headers with the authorization token, and a 180-second time-out. Built,
// sent once, awaited once for its Response. Main thread only.
class Connection {
public:
    static constexpr const char* HttpProtocol = "http";
    static constexpr const char* HttpsProtocol = "https";
    static constexpr const char* ProtocolDelimiter = "://";
    static constexpr int32_t DefaultTimeoutSec = 180;

    class Awaiter {
    public:
        explicit Awaiter(VantorHttpConnection& connection) : _inner(connection.GetAwaiter()) { }
        bool await_ready() const { return _inner.await_ready(); }
        void await_suspend(std::coroutine_handle<> frame) { _inner.await_suspend(frame); }
        Response await_resume() { return Response(_inner.await_resume()); }

    private:
        VantorHttpConnection::Awaiter _inner;
    };

    // Makes the HTTP client and its per-frame scheduler object on the current frame loop and
    // gives the loop's web requests the build's MaxResponseBodyBytes; run once before the
    // first scene loads (again for a new loop).
    static void Setup();
    static const std::shared_ptr<VantorHttpClient>& Client();

    // The scheme of every request; none until set.
    static const std::optional<std::string>& Protocol();
    static void SetProtocol(std::optional<std::string> protocol);
    // The host of every request (with an optional port); none until set. Setting it from a
    // URL takes the scheme from it; plain http to a host other than this machine is logged.
    static const std::optional<std::string>& HostName();
    static void SetHostName(const std::string& value);
    // Forgets host and protocol, as before the first request.
    static void ClearDestination();

    // method is "GET", "POST", "PUT" or "DELETE"; url the path; urlParams the escaped query.
    Connection(std::string method, std::string url, std::optional<VantorKeyValueList> urlParams);

    // The form's body and headers; a header of the same name is replaced.
    void SetForm(const FormParams& form);
    void AddHeaderEntry(const std::string& key, const std::string& value);
    void SetBody(std::vector<uint8_t> body, const std::string& contentType);
    void SetTimeoutSec(int32_t seconds) { _requestParams.timeoutSec = seconds; }

    const VantorRequestParams& RequestParams() const { return _requestParams; }
    const VantorKeyValueList& Headers() const { return _headers; }

    // Sends the request; returns the connection, to be awaited.
    Connection& Connect();
    Awaiter operator co_await();

private:
    VantorRequestParams _requestParams;
    std::shared_ptr<VantorHttpConnection> _connection;
    VantorKeyValueList _headers;
};

} // namespace ostrel
