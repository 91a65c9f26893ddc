#pragma once

#include "engine/serial/Serializer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

// Where a request puts its parameters: a query string or a form body.
class IRequestParameter {
public:
    virtual ~IRequestParameter() = default;

    // An absent text is sent as the empty text.
    virtual void Set(std::string_view key, std::optional<std::string_view> value) = 0;
    virtual void Set(std::string_view key, int32_t value) = 0;
    virtual void Set(std::string_view key, int64_t value) = 0;
    // "true" or "false".
    virtual void Set(std::string_view key, bool value) = 0;
    // Base64url without padding.
    virtual void Set(std::string_view key, std::span<const uint8_t> value) = 0;

    void Set(std::string_view key, const char* value) { Set(key, std::optional<std::string_view>(value)); }
    void Set(std::string_view key, const std::string& value) { Set(key, std::optional<std::string_view>(value)); }

    // The value as MessagePack with the default options, sent as bytes.
    template <class T> void SetPack(std::string_view key, const T& value)
    {
        std::vector<uint8_t> packed = engine::serial::Serializer::Serialize(value);
        Set(key, std::span<const uint8_t>(packed));
    }
};

} // namespace ostrel
