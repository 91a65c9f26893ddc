#pragma once

#include "http/VantorBuffer.h"
#include "http/VantorConnectionErrorType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ostrel {

// The outcome of one connection. The library never throws for a failed request.
struct VantorResponse {
    std::string url;
    // Set for a response that arrived (a success or an HTTP error status), else 0.
    int64_t httpStatus = 0;
    VantorConnectionErrorType errorType = VantorConnectionErrorType::None;
    // "" when there is none.
    std::string error;
    std::map<std::string, std::string> headers;
    // Present for None and HttpError. Nobody holds it after GetResult: a reader that keeps it
    // beyond the current step retains it and releases it when done.
    std::shared_ptr<VantorBuffer> body;

    // An HTTP error status is not a success.
    bool IsSuccess() const { return errorType == VantorConnectionErrorType::None; }
};

} // namespace ostrel
