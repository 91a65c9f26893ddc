#include "server/UrlParams.h"

#include "engine/serial/Base64.h"
#include "engine/serial/PercentEscape.h"

namespace ostrel {

using engine::serial::PercentEscape::Escape;

void UrlParams::SetEscaped(std::string key, std::string value)
{
    for (auto& [existingKey, existingValue] : _params) {
        if (existingKey == key) {
            existingValue = std::move(value);
            return;
        }
    }
    _params.emplace_back(std::move(key), std::move(value));
}

void UrlParams::Set(std::string_view key, std::optional<std::string_view> value)
{
    SetEscaped(Escape(key), Escape(value.value_or("")));
}

// Keys of numbers and flags are escaped as well: harmless for the plain names requests use,
// and no key can ever break the query.
void UrlParams::Set(std::string_view key, int32_t value)
{
    SetEscaped(Escape(key), std::to_string(value));
}

void UrlParams::Set(std::string_view key, int64_t value)
{
    SetEscaped(Escape(key), std::to_string(value));
}

void UrlParams::Set(std::string_view key, bool value)
{
    SetEscaped(Escape(key), value ? "true" : "false");
}

void UrlParams::Set(std::string_view key, std::span<const uint8_t> value)
{
    Set(key, std::optional<std::string_view>(engine::serial::Base64::EncodeUrlSafe(value)));
}

} // namespace ostrel
