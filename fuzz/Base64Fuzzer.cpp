// Base64 in both alphabets: decoding is strict, so whatever decodes is exactly what encoding
// the result gives; and any bytes round-trip.

#include "FuzzInput.h"

#include "engine/serial/Base64.h"
#include "engine/serial/CodecError.h"

namespace Base64 = engine::serial::Base64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzz::Text(data, size);
    try {
        fuzz::Require(Base64::Encode(Base64::Decode(text)) == text, "standard decoding accepts only canonical text");
    } catch (const engine::serial::CodecError&) {
    }
    try {
        fuzz::Require(Base64::EncodeUrlSafe(Base64::DecodeUrlSafe(text)) == text,
            "URL-safe decoding accepts only canonical text");
    } catch (const engine::serial::CodecError&) {
    }
    std::span<const uint8_t> bytes = fuzz::Bytes(data, size);
    std::vector<uint8_t> plain(bytes.begin(), bytes.end());
    fuzz::Require(Base64::Decode(Base64::Encode(bytes)) == plain, "standard round trip");
    fuzz::Require(Base64::DecodeUrlSafe(Base64::EncodeUrlSafe(bytes)) == plain, "URL-safe round trip");
    return 0;
}
