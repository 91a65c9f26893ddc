/*
 * Wraps nlohmann-json so that its failures reach callers as CodecError. Both Dump overloads share
 * one template, and Parse gives the parser a callback that limits nesting and settles the integer
 * type while the text is being read.
 */
#include "engine/serial/Json.h"

#include "engine/serial/CodecError.h"

#include <cstdint>
#include <limits>

namespace engine::serial::Json {

namespace {

template <class JsonType> std::string DumpCompact(const JsonType& value)
{
    try {
        return value.dump();
    } catch (const nlohmann::json::exception&) {
        throw CodecError("JSON: a string is not valid UTF-8");
    }
}

} // namespace

std::string Dump(const nlohmann::json& value)
{
    return DumpCompact(value);
}

std::string Dump(const nlohmann::ordered_json& value)
{
    return DumpCompact(value);
}

nlohmann::json Parse(std::string_view text, int maxDepth)
{
    const auto callback = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        // The depth counts containers already open, so the outermost has 0: with a maxDepth of 1,
        // "[1]" passes and "[[1]]" throws.
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) {
            // This isn't one of the library's exceptions, so it passes the handlers below
            // unchanged.
            throw CodecError("JSON: nesting deeper than " + std::to_string(maxDepth));
        }
        if (event == Event::value && parsed.is_number_unsigned()
            && parsed.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max())) {
            // The parser stores non-negative integers as unsigned; this changes the stored type,
            // not the number.
            parsed = parsed.get<int64_t>();
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), callback);
    } catch (const nlohmann::json::parse_error& error) {
        // The library counts the offending byte from 1.
        throw CodecError("JSON: malformed text at offset " + std::to_string(error.byte == 0 ? 0 : error.byte - 1));
    } catch (const nlohmann::json::exception&) {
        throw CodecError("JSON: number out of range");
    }
}

} // namespace engine::serial::Json
