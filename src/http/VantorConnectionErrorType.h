#pragma once

#include <cstdint>

namespace ostrel {

// How a connection ended. UnknownError is part of the numbering and never produced.
enum class VantorConnectionErrorType : int32_t {
    None = 0,
    NetworkError = 1,
    HttpError = 2,
    UnknownError = 3,
    UserCanceled = 4,
};

} // namespace ostrel
