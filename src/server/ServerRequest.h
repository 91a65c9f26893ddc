#pragma once

#include "server/IRequestParameter.h"

#include <cstdint>
#include <string>

namespace ostrel {

// What every request of the game API has, whatever its response.
class ServerRequestBase {
public:
    enum class MethodType : int32_t { Get = 0, Post = 1, Put = 2, Delete = 3 };

    virtual ~ServerRequestBase() = default;

    virtual MethodType Method() const { return MethodType::Post; }
    // The path, beginning with "/".
    virtual std::string Url() const = 0;
    // Adds the request's own parameters, after the default ones. Run again for every send.
    virtual void SetRequestParams(IRequestParameter& parameters) const { (void)parameters; }
};

// A request whose answer is a TResponse (a ServerResponse).
template <class TResponse> class ServerRequest : public ServerRequestBase {
public:
    using ResponseType = TResponse;
};

} // namespace ostrel
