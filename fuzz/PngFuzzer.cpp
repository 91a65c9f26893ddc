// PNG decoding to RGBA8: a decoded image has its stated size and survives encoding.

#include "FuzzInput.h"

#include "engine/serial/CodecError.h"
#include "engine/serial/Png.h"

namespace Png = engine::serial::Png;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Png::Rgba8Image image;
    try {
        image = Png::DecodeRgba8(fuzz::Bytes(data, size));
    } catch (const engine::serial::CodecError&) {
        return 0;
    }
    // Widening the width first makes the whole product size_t arithmetic, so that a large image
    // does not overflow a narrower type. Four bytes per pixel: 2 by 3 pixels need 24.
    fuzz::Require(image.pixels.size() == size_t {image.width} * image.height * 4, "pixels match the stated size");
    // Outside the try: a CodecError on the encoder's own output escapes and ends the run as a
    // finding.
    Png::Rgba8Image again = Png::DecodeRgba8(Png::EncodeRgba8(image.width, image.height, image.pixels));
    fuzz::Require(again.width == image.width && again.height == image.height && again.pixels == image.pixels,
        "a decoded image survives encoding");
    return 0;
}
