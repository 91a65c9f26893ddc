// The one-block form as found in any bytes, and raw blocks: the first four bytes declare the
// plain length, the rest is the block. What decompresses compresses back to the same bytes.

#include "FuzzInput.h"

#include "engine/serial/Lz4.h"
#include "engine/serial/SerializationError.h"

namespace Lz4 = engine::serial::Lz4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        engine::serial::Reader reader(data, size);
        Lz4::TryReadCompressed(reader);
    } catch (const engine::serial::SerializationError&) {
    }
    if (size < 4)
        return 0;
    size_t length = (size_t {data[0]} << 24 | size_t {data[1]} << 16 | size_t {data[2]} << 8 | data[3]) % (1 << 20);
    std::vector<uint8_t> plain;
    try {
        plain = Lz4::DecompressBlock(fuzz::Bytes(data + 4, size - 4), length);
    } catch (const engine::serial::SerializationError&) {
        return 0;
    }
    fuzz::Require(plain.size() == length, "a block yields its declared length");
    fuzz::Require(Lz4::DecompressBlock(Lz4::Compress(plain), plain.size()) == plain, "blocks round-trip");
    return 0;
}
