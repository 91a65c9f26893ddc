/*
 * Converts between RGBA pixel buffers and PNG data held in memory, through libpng's simplified
 * interface. Each call owns one ImageHandle, which frees libpng's state on return and on exception
 * alike, and whose Fail turns the library's message into a CodecError. Both directions pass
 * CheckSize before they allocate pixel or output memory, and a row stride of 0 means tightly
 * packed rows.
 */
#include "engine/serial/Png.h"

#include "engine/serial/CodecError.h"

#include <png.h>

#include <string>

namespace engine::serial::Png {

namespace {

// libpng's simplified interface keeps its own longjmp error handling inside and reports
// through the return value and image.message, so no jump crosses our frames.
class ImageHandle {
public:
    ImageHandle() { _image.version = PNG_IMAGE_VERSION; }
    ~ImageHandle() { png_image_free(&_image); }
    ImageHandle(const ImageHandle&) = delete;
    ImageHandle& operator=(const ImageHandle&) = delete;

    png_image* Get() { return &_image; }
    [[noreturn]] void Fail(const char* what) const
    {
        throw CodecError(std::string("PNG: ") + what + ": " + _image.message);
    }

private:
    png_image _image {};
};

void CheckSize(uint64_t width, uint64_t height)
{
    // Both limits apply: 8192x8192 is exactly 2^26 pixels and passes, while 16384x16384 keeps to
    // MaxSide but has 2^28 pixels and is refused.
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide || width * height > MaxPixels) {
        throw CodecError("PNG: unsupported size " + std::to_string(width) + "x" + std::to_string(height));
    }
}

} // namespace

std::vector<uint8_t> EncodeRgba8(uint32_t width, uint32_t height, std::span<const uint8_t> pixels)
{
    CheckSize(width, height);
    if (pixels.size() != uint64_t(width) * height * 4) {
        throw CodecError("PNG: pixel data does not match " + std::to_string(width) + "x" + std::to_string(height));
    }
    ImageHandle image;
    image.Get()->width = width;
    image.Get()->height = height;
    image.Get()->format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without an output buffer libpng only works out the encoded size; the second call writes into
    // a vector of that size.
    if (!png_image_write_get_memory_size(*image.Get(), size, 0, pixels.data(), 0, nullptr)) {
        image.Fail("encode failed");
    }
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(image.Get(), png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        image.Fail("encode failed");
    }
    png.resize(size);
    return png;
}

Rgba8Image DecodeRgba8(std::span<const uint8_t> png)
{
    if (png.empty()) {
        throw CodecError("PNG: no data");
    }
    ImageHandle image;
    if (!png_image_begin_read_from_memory(image.Get(), png.data(), png.size())) {
        image.Fail("bad header");
    }
    CheckSize(image.Get()->width, image.Get()->height);
    // Must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from the format.
    image.Get()->format = PNG_FORMAT_RGBA;
    Rgba8Image result;
    result.width = image.Get()->width;
    result.height = image.Get()->height;
    result.pixels.resize(PNG_IMAGE_SIZE(*image.Get()));
    if (!png_image_finish_read(image.Get(), nullptr, result.pixels.data(), 0, nullptr)) {
        image.Fail("corrupt image");
    }
    return result;
}

} // namespace engine::serial::Png
