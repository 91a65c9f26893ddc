#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

// How a web request ended.
enum class WebRequestResult : uint8_t {
    InProgress,
    Success,
    // No usable response: the host could not be reached, the time-out passed, the request was
    // aborted, or the body broke the size limit.
    ConnectionError,
    // The server answered with an HTTP status of 400 or above; its body is kept.
    ProtocolError,
    // The streamed download handler refused the data or failed.
    DataProcessingError,
};

const char* ToString(WebRequestResult result);

// Header names and values in the order they are sent or were received.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The error text of a request that ran past its time-out; callers recognise the time-out by it.
inline constexpr const char* RequestTimeoutError = "Request timeout";
inline constexpr const char* RequestAbortedError = "Request aborted";

} // namespace engine::net
