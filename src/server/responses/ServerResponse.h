#pragma once

#include "server/responses/User.h"

#include "framework/AppStatusCode.h"
#include "framework/PresenterLocatorFormatter.h"

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace ostrel {

// The envelope every answer of the game API ends with. A response type puts its own keys in
// front of these six.
struct ServerResponse {
    ostrel::AppStatusCode AppStatusCode = ostrel::AppStatusCode::OK;
    std::optional<std::string> AppMessage;
    std::optional<User> Requester;
    // The screen a redirect names; a nil on the wire reads as none, as a missing key does.
    std::optional<PresenterLocator> RedirectPresenterLocator;
    std::optional<std::string> CurrentTime;
    int64_t ServerVersion = 0;

    virtual ~ServerResponse() = default;

    virtual bool IsSuccessful() const { return AppStatusCode == ostrel::AppStatusCode::OK; }

    // The envelope's keys in wire order, for the end of every response type's own list.
    static constexpr auto EnvelopeFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("app_status_code", &ServerResponse::AppStatusCode),
            Field("app_message", &ServerResponse::AppMessage), Field("requester", &ServerResponse::Requester),
            Field("redirect_presenter_locator", &ServerResponse::RedirectPresenterLocator),
            Field("current_time", &ServerResponse::CurrentTime),
            Field("server_version", &ServerResponse::ServerVersion)};
    }
    static constexpr auto SerialFields() { return EnvelopeFields(); }
};

} // namespace ostrel
