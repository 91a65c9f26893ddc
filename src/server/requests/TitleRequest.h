/*
 * Asks /title with GET, sending a fixed os_type and the application version.
 */
#pragma once

#include "server/ServerRequest.h"

#include "framework/BuildSettings.h"

namespace ostrel {

struct TitleResponse;

class TitleRequest final : public ServerRequest<TitleResponse> {
public:
    MethodType Method() const override { return MethodType::Get; }
    std::string Url() const override { return "/title"; }
    void SetRequestParams(IRequestParameter& parameters) const override
    {
        parameters.Set("os_type", int32_t {2});
        // Read from the current build settings when the parameters are set, not when the request
        // is constructed.
        parameters.Set("version", BuildSettings::Current()->Get("ApplicationVersion"));
    }
};

} // namespace ostrel
