/*
 * Collects fields as plain text and escapes them together when Data is called. Values therefore
 * have to be added unescaped, or they would be escaped twice. Data and Headers leave the fields as
 * they are and can be called again.
 */
#include "server/FormParams.h"

#include "engine/serial/Base64.h"
#include "engine/serial/FormEscape.h"

namespace ostrel {

void FormParams::Set(std::string_view key, std::optional<std::string_view> value)
{
    _form.emplace_back(key, value.value_or(""));
}

void FormParams::Set(std::string_view key, int32_t value)
{
    _form.emplace_back(key, std::to_string(value));
}

void FormParams::Set(std::string_view key, int64_t value)
{
    _form.emplace_back(key, std::to_string(value));
}

void FormParams::Set(std::string_view key, bool value)
{
    _form.emplace_back(key, value ? "true" : "false");
}

// The URL-safe alphabet has "-" and "_" in place of "+" and "/", which a form body would have to
// escape.
void FormParams::Set(std::string_view key, std::span<const uint8_t> value)
{
    _form.emplace_back(key, engine::serial::Base64::EncodeUrlSafe(value));
}

std::vector<uint8_t> FormParams::Data() const
{
    std::string body = engine::serial::FormEscape::EncodeFields(_form);
    return {body.begin(), body.end()};
}

VantorKeyValueList FormParams::Headers() const
{
    return {{"Content-Type", "application/x-www-form-urlencoded"}};
}

} // namespace ostrel
