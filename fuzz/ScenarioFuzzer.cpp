// The scenario file: a story that decodes encodes to bytes that decode to the same encoding.

#include "FuzzInput.h"

#include "engine/serial/SerializationError.h"
#include "masterdata/scenario/Story.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ostrel::Story story;
    try {
        story = ostrel::Story::Decode(fuzz::Bytes(data, size));
    } catch (const engine::serial::SerializationError&) {
        return 0;
    }
    std::vector<uint8_t> encoded = story.Encode();
    fuzz::Require(
        ostrel::Story::Decode(encoded).Encode() == encoded, "a decoded story encodes to what it decodes from");
    return 0;
}
