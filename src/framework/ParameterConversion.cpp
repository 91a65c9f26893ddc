/*
 * Turns a std::any into an integer by testing one held type after another: native numbers first,
 * then a wire value, then text. Sources that may not fit go through helpers that throw instead of
 * wrapping. The 32-bit conversion runs the 64-bit one and adds a range check, so both accept the
 * same inputs.
 */
#include "framework/ParameterConversion.h"

#include "framework/ClassName.h"

#include "engine/serial/Any.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ostrel {
namespace {

using engine::serial::Any;

int64_t FromDouble(double value)
{
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    double rounded = std::nearbyint(value);
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw std::out_of_range("Value was either too large or too small for an Int64.");
    // This cast is undefined for NaN or values out of range. NaN fails both comparisons above, so
    // the negated test rejects it as well.
    return static_cast<int64_t>(rounded);
}

int64_t FromUnsigned(uint64_t value)
{
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        throw std::out_of_range("Value was either too large or too small for an Int64.");
    return static_cast<int64_t>(value);
}

int64_t FromText(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    // Empty or blank text counts as malformed, not as 0.
    if (begin == std::string::npos)
        throw std::invalid_argument("Input string was not in a correct format.");
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
    // first.
    if (*first == '+')
        ++first;
    int64_t value = 0;
    auto [stop, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("Value was either too large or too small for an Int64.");
    // Parsing must reach the end of the trimmed text: "12a" and "1.5" fail here instead of giving
    // 12 and 1.
    if (error != std::errc() || stop != last)
        throw std::invalid_argument("Input string was not in a correct format.");
    return value;
}

int64_t FromWire(const Any& value)
{
    // Nil gives 0, just as an empty std::any does in ConvertToInt64.
    switch (value.GetKind()) {
    case Any::Kind::Nil:
        return 0;
    case Any::Kind::Bool:
        return *value.TryGetBool() ? 1 : 0;
    case Any::Kind::Int:
        return *value.TryGetInt64();
    case Any::Kind::UInt:
        return FromUnsigned(*value.TryGetUInt64());
    case Any::Kind::Double:
        return FromDouble(*value.TryGetDouble());
    case Any::Kind::String:
        return FromText(*value.TryGetString());
    default:
        throw std::invalid_argument("a wire value of this kind is no number");
    }
}

// any_cast matches the exact type without converting, so each type needs its own attempt. out is
// written only on a match.
template <class T> bool Holds(const std::any& value, int64_t& out)
{
    const T* typed = std::any_cast<T>(&value);
    if (!typed)
        return false;
    // Floating-point and 64-bit unsigned values can lie outside the int64_t range and need a
    // check. The other types tried here fit, so a plain cast keeps their value.
    if constexpr (std::is_floating_point_v<T>)
        out = FromDouble(*typed);
    else if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
        out = FromUnsigned(*typed);
    else
        out = static_cast<int64_t>(*typed);
    return true;
}

} // namespace

int64_t ConvertToInt64(const std::any& value)
{
    if (!value.has_value())
        return 0;
    int64_t out = 0;
    if (Holds<bool>(value, out) || Holds<int8_t>(value, out) || Holds<uint8_t>(value, out) || Holds<int16_t>(value, out)
        || Holds<uint16_t>(value, out) || Holds<int32_t>(value, out) || Holds<uint32_t>(value, out)
        || Holds<int64_t>(value, out) || Holds<uint64_t>(value, out) || Holds<float>(value, out)
        || Holds<double>(value, out))
        return out;
    if (const auto* wire = std::any_cast<Any>(&value))
        return FromWire(*wire);
    // Wire texts were handled above, so what arrives here is a std::string or a text literal.
    if (auto text = ParameterText(value))
        return FromText(*text);
    throw std::invalid_argument("a parameter of type " + SimpleClassName(value.type()) + " is no number");
}

int32_t ConvertToInt32(const std::any& value)
{
    // 2147483648 converts as 64 bits but is one past the int32_t maximum, so it throws here rather
    // than changing value in the cast.
    int64_t wide = ConvertToInt64(value);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        throw std::out_of_range("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(wide);
}

std::optional<std::string> ParameterText(const std::any& value)
{
    if (const auto* text = std::any_cast<std::string>(&value))
        return *text;
    if (const auto* literal = std::any_cast<const char*>(&value))
        return std::string(*literal);
    if (const auto* wire = std::any_cast<Any>(&value))
        return wire->TryGetString();
    return std::nullopt;
}

} // namespace ostrel
