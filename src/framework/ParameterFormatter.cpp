/*
 * Writes a std::any by finding its held type in a fixed list and using that type's formatter.
 * Reading doesn't bring the original type back: it yields a wire value inside the std::any, which
 * ConvertToInt64 and ParameterText know how to unpack.
 */
#include "framework/ParameterFormatter.h"

#include "framework/ClassName.h"
#include "framework/PresenterLocatorFormatter.h"

#include "engine/serial/Any.h"
#include "engine/serial/Formatters.h"
#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Writer.h"

#include <cstdint>
#include <string>

using engine::serial::Any;
using engine::serial::Options;
using engine::serial::Reader;
using engine::serial::SerializationError;
using engine::serial::Writer;

template <class T> static bool TryWrite(Writer& writer, const std::any& value, const Options& options)
{
    // The pointer form of any_cast returns null on a mismatch instead of throwing, so attempts can
    // be chained.
    const T* typed = std::any_cast<T>(&value);
    if (!typed)
        return false;
    engine::serial::Formatter<T>::Serialize(writer, *typed, options);
    return true;
}

void engine::serial::Formatter<std::any>::Serialize(Writer& writer, const std::any& value, const Options& options)
{
    if (!value.has_value()) {
        writer.WriteNil();
        return;
    }
    // A const char* matches none of the types tried below, so literals are written as strings
    // here.
    if (const auto* text = std::any_cast<const char*>(&value)) {
        writer.WriteString(*text);
        return;
    }
    // The chain stops at the first match, so one value is written. An int16_t, for example,
    // matches nothing and ends in the exception.
    bool written = TryWrite<bool>(writer, value, options) || TryWrite<int32_t>(writer, value, options)
        || TryWrite<int64_t>(writer, value, options) || TryWrite<uint32_t>(writer, value, options)
        || TryWrite<uint64_t>(writer, value, options) || TryWrite<float>(writer, value, options)
        || TryWrite<double>(writer, value, options) || TryWrite<std::string>(writer, value, options)
        || TryWrite<Any>(writer, value, options) || TryWrite<ostrel::PresenterLocator>(writer, value, options)
        || TryWrite<ostrel::ParameterMap>(writer, value, options);
    if (!written)
        throw SerializationError(std::string("a parameter value of type ") + ostrel::SimpleClassName(value.type())
            + " has no MessagePack form");
}

std::any engine::serial::Formatter<std::any>::Deserialize(Reader& reader, const Options& options)
{
    Any value = Formatter<Any>::Deserialize(reader, options);
    // Mirrors the write side, where an empty value becomes nil, so has_value() is false again
    // after a round trip.
    if (value.IsNil())
        return {};
    return value;
}
