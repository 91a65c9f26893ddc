#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

using VantorKeyValueList = std::vector<std::pair<std::string, std::string>>;

// One request as the HTTP client sends it; copied whole into every connection.
struct VantorRequestParams {
    // One of VantorHttpConnection::Method.
    std::string method;
    // Scheme without "://", such as "https".
    std::string protocol;
    // Host name with an optional port.
    std::string host;
    // Begins with "/".
    std::string path;
    // Appended to the URL as given: callers escape keys and values themselves.
    std::optional<VantorKeyValueList> parameters;
    std::optional<VantorKeyValueList> headers;
    std::optional<std::vector<uint8_t>> body;
    int32_t timeoutSec = 0;

    // protocol "://" host path, then "?" and the parameters joined by "&" when there are any.
    std::string Url() const;
};

} // namespace ostrel
