#pragma once

#include "framework/AppStatusCode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

// The outcome of a load step or a server step.
struct TransitionResult {
    enum class ResultType : int32_t { Successful = 0, Failed = 1, Canceled = 2 };

    ResultType Result = ResultType::Successful;
    AppStatusCode Response = AppStatusCode::OK;
    std::optional<std::string> Message;

    static constexpr const char* DefaultErrorMessage = "エラーが発生しました";

    static TransitionResult Ok() { return {}; }
    static TransitionResult Canceled() { return {ResultType::Canceled, AppStatusCode::OK, std::nullopt}; }
    static TransitionResult Error(std::optional<std::string> message, AppStatusCode code)
    {
        return {ResultType::Failed, code, std::move(message)};
    }

    // From a server reply, any type with AppStatusCode and AppMessage; no reply is a failure.
    template <class Response> static TransitionResult FromResponse(const Response* response)
    {
        if (!response)
            return Error(DefaultErrorMessage, AppStatusCode::Error);
        AppStatusCode code = response->AppStatusCode;
        return {code == AppStatusCode::OK ? ResultType::Successful : ResultType::Failed, code, response->AppMessage};
    }

    bool IsSuccessful() const { return Result == ResultType::Successful; }

    friend bool operator==(const TransitionResult&, const TransitionResult&) = default;
};

} // namespace ostrel
