#pragma once

#include "engine/net/DownloadHandler.h"
#include "engine/net/Transfer.h"
#include "engine/net/WebRequestResult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

// One HTTP exchange on the current frame loop's WebRequestSystem. Describe it, Send it once,
// then look at IsDone from frame to frame: the outcome arrives while the loop pumps requests
// (EarlyUpdate), never inside Send. Destroying a request in flight aborts it.
//
// TLS peer and host verification are always on; only http and https URLs are accepted; the
// library adds no content type of its own; redirects are followed and Url() reports where the
// response came from.
class WebRequest {
public:
    // `method` is an upper-case token such as "GET" or "POST".
    WebRequest(std::string method, std::string url);
    ~WebRequest();
    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Seconds from Send after which the request fails with "Request timeout"; 0 waits forever.
    void SetTimeout(int seconds);
    void SetUploadBody(std::vector<uint8_t> body);
    // Sent in the order set; setting a name again replaces its value in place. A name or value
    // holding a line break or another control character is refused (std::invalid_argument).
    void SetRequestHeader(std::string_view name, std::string_view value);
    // Streams the body to the handler instead of keeping it.
    void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);

    // Once; a second call throws std::logic_error.
    void Send();
    // Ends a request in flight at once as a connection error ("Request aborted").
    void Abort();

    bool IsSent() const { return _sent; }
    bool IsDone() const;
    WebRequestResult Result() const;
    // "" when there is none.
    const std::string& Error() const;
    // The final response's status code; 0 before one arrived and after a connection error.
    int64_t ResponseCode() const;
    const HeaderList& ResponseHeaders() const;
    // The first header of that name, compared without regard to case.
    std::optional<std::string_view> GetResponseHeader(std::string_view name) const;
    const std::string& Method() const;
    // The requested URL, or once a response arrived the one it came from.
    const std::string& Url() const;
    // The body of a buffered download (a success or an HTTP error status).
    std::span<const uint8_t> DownloadedBytes() const;
    std::vector<uint8_t> TakeDownloadedBytes();

private:
    void RequireUnsent() const;

    // What to send, until Send hands it to the transfer.
    Transfer::Description _description;
    std::unique_ptr<DownloadHandler> _handler;
    std::shared_ptr<Transfer> _transfer;
    bool _sent = false;
};

} // namespace engine::net
