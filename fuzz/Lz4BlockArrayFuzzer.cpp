// The block-array form: as found in any bytes, and built from the input so that the blocks
// themselves are fuzzed under a well-formed frame. The first byte gives the number of blocks
// (1 to 8), then two bytes of declared length per block, then the blocks in equal shares.

#include "FuzzInput.h"

#include "engine/serial/Lz4.h"
#include "engine/serial/SerializationError.h"
#include "engine/serial/Writer.h"

namespace Lz4 = engine::serial::Lz4;

namespace {

std::vector<uint8_t> FramedBlocks(const uint8_t* data, size_t size)
{
    size_t count = 1 + data[0] % 8;
    if (size < 1 + 2 * count)
        return {};
    engine::serial::Writer lengths;
    for (size_t i = 0; i < count; ++i)
        lengths.WriteInt(int64_t {data[1 + 2 * i]} << 8 | data[2 + 2 * i]);
    const uint8_t* blocks = data + 1 + 2 * count;
    size_t left = size - 1 - 2 * count;
    engine::serial::Writer form;
    form.WriteArrayHeader(static_cast<uint32_t>(count + 1));
    form.WriteExtHeader(Lz4::BlockArrayExtType, static_cast<uint32_t>(lengths.Size()));
    form.WriteRaw(lengths.Data());
    for (size_t i = 0; i < count; ++i) {
        size_t share = i + 1 == count ? left : left / count;
        form.WriteBinary(fuzz::Bytes(blocks, share));
        blocks += share;
        left -= share;
    }
    return form.TakeBuffer();
}

void Read(std::span<const uint8_t> bytes)
{
    try {
        engine::serial::Reader reader(bytes);
        if (std::optional<std::vector<uint8_t>> plain = Lz4::TryReadCompressed(reader)) {
            engine::serial::Writer block;
            Lz4::WriteBlock(block, *plain);
            engine::serial::Reader again(block.Data());
            fuzz::Require(Lz4::TryReadCompressed(again) == plain, "plain bytes survive recompression");
        }
    } catch (const engine::serial::SerializationError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Read(fuzz::Bytes(data, size));
    if (size > 0)
        Read(FramedBlocks(data, size));
    return 0;
}
