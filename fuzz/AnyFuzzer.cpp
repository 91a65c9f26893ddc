// Untyped values, plain and in the LZ4 forms: whatever decodes encodes to bytes that decode to
// the same encoding again.

#include "FuzzInput.h"

#include "engine/serial/Any.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Serializer.h"

using engine::serial::Any;
using engine::serial::Options;
using engine::serial::Serializer;

namespace {

void RoundTrip(std::span<const uint8_t> bytes, const Options& options)
{
    Any value;
    try {
        value = Serializer::Deserialize<Any>(bytes, options);
    } catch (const engine::serial::SerializationError&) {
        return;
    }
    // Encodings, not values, are compared: NaN is not equal to itself.
    std::vector<uint8_t> encoded = Serializer::Serialize(value, Options {});
    std::vector<uint8_t> again = Serializer::Serialize(Serializer::Deserialize<Any>(encoded, Options {}), Options {});
    fuzz::Require(again == encoded, "a decoded value encodes to what it decodes from");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Options compressed;
    compressed.lz4 = true;
    RoundTrip(fuzz::Bytes(data, size), Options {});
    RoundTrip(fuzz::Bytes(data, size), compressed);
    return 0;
}
