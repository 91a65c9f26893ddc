/*
 * Writes a locator as a two-entry map of name and parameters, and reads it back with limits on how
 * deep and how large the parameters may be. Reading gathers both fields first, then builds the
 * locator, whose constructor looks up the class by name. ReadParameters applies the limits under a
 * DepthLimit, so the rest of the message keeps its own budget.
 */
#include "framework/PresenterLocatorFormatter.h"

#include "framework/ParameterFormatter.h"

#include "engine/serial/Formatters.h"
#include "engine/serial/Reader.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Writer.h"

#include <algorithm>
#include <string>

namespace ostrel {
namespace {

using engine::serial::Options;
using engine::serial::Reader;
using engine::serial::SerializationError;
using engine::serial::Writer;

// Limits the reader's depth budget for one nested read and restores it afterwards.
class DepthLimit {
public:
    DepthLimit(Reader& reader, int levels) : _reader(reader), _previous(reader.MaxDepth())
    {
        // The limit counts from the current depth and never widens the outer one. At depth 2 with
        // 8 levels, a budget of 64 becomes 10, while a budget of 6 stays 6.
        reader.SetMaxDepth(std::min(_previous, reader.Depth() + levels));
    }
    // Runs on an exception too, so a failed read leaves the reader with its former budget.
    ~DepthLimit() { _reader.SetMaxDepth(_previous); }
    DepthLimit(const DepthLimit&) = delete;
    DepthLimit& operator=(const DepthLimit&) = delete;

private:
    Reader& _reader;
    int _previous;
};

std::optional<ParameterMap> ReadParameters(Reader& reader, const Options& options)
{
    if (reader.TryReadNil())
        return std::nullopt;
    // Taken before anything is read, so the size error points at the start of the parameters.
    size_t offset = reader.Offset();
    DepthLimit limit(reader, PresenterLocatorFormatter::MaxParameterDepth);
    // Measured on a copy first, so an oversized value is refused before it is decoded.
    Reader measure = reader;
    // Only the copy moves past the value; the reader itself still stands at its start for the
    // decoding below. A value of exactly the maximum size is accepted.
    if (measure.ReadRawValue().size() > PresenterLocatorFormatter::MaxParameterBytes)
        throw SerializationError(
            "locator parameters larger than " + std::to_string(PresenterLocatorFormatter::MaxParameterBytes) + " bytes",
            offset);
    return engine::serial::Formatter<ParameterMap>::Deserialize(reader, options);
}

} // namespace

void PresenterLocatorFormatter::Serialize(Writer& writer, const PresenterLocator& locator, const Options& options)
{
    // Both keys are written even when a field is absent, so the count of 2 holds; an absent field
    // becomes nil, which keeps missing parameters distinct from an empty map.
    writer.WriteMapHeader(2);
    writer.WriteString("name");
    if (locator.Name)
        writer.WriteString(*locator.Name);
    else
        writer.WriteNil();
    writer.WriteString("parameters");
    if (locator.Parameters)
        engine::serial::Formatter<ParameterMap>::Serialize(writer, *locator.Parameters, options);
    else
        writer.WriteNil();
}

PresenterLocator PresenterLocatorFormatter::Deserialize(Reader& reader, const Options& options)
{
    if (reader.TryReadNil())
        throw SerializationError("typecode is null, struct not supported");
    Reader::DepthScope depth(reader);
    uint32_t count = reader.ReadMapHeader();
    std::optional<std::string> name;
    std::optional<ParameterMap> parameters;
    // Keys may come in any order, and a repeated one keeps its last value. The value of an unknown
    // key must be skipped, or it would be read as the next key.
    for (uint32_t i = 0; i < count; ++i) {
        std::string key = reader.ReadString();
        if (key == "name")
            name = reader.TryReadNil() ? std::nullopt : std::optional<std::string>(reader.ReadString());
        else if (key == "parameters")
            parameters = ReadParameters(reader, options);
        else
            reader.Skip();
    }
    PresenterLocator locator = name ? PresenterLocator(*name) : PresenterLocator(std::nullopt, std::nullopt, {});
    locator.Name = std::move(name);
    // Replaces the empty map the constructor put in, so parameters that were nil or missing on the
    // wire stay absent.
    locator.Parameters = std::move(parameters);
    return locator;
}

} // namespace ostrel
