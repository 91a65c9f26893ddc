/*
 * Tells time-outs from other network errors by their text, as both share one error type.
 */
#include "server/Response.h"

#include "engine/net/WebRequestResult.h"

namespace ostrel {

bool Response::IsTimeout() const
{
    return _response.errorType == VantorConnectionErrorType::NetworkError
        && _response.error == engine::net::RequestTimeoutError;
}

} // namespace ostrel
