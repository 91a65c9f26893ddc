/*
 * Builds small image and sound files as byte vectors, so reader tests can feed them straight from
 * memory. PNG headers and plain WAV files are put together field by field with the Append helpers,
 * while EncodeSound lets libsndfile write other formats into a growing vector. Tone supplies
 * samples for OggVorbis, and SetLastOggGranule alters a finished Ogg file and reseals its last
 * page with OggCrc. PngHeader and Wav do not check their arguments, so tests can also ask for
 * impossible headers.
 */
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::testing {

// Small files for the asset readers: headers written by hand, sounds also through libsndfile.
inline void AppendLittle(std::vector<uint8_t>& bytes, uint64_t value, int size)
{
    // The lowest byte goes first: 0x0102 in four bytes is 02 01 00 00. Bytes past the eighth are
    // written as zero, since shifting a 64-bit value by 64 or more is undefined.
    for (int i = 0; i < size; ++i)
        bytes.push_back(i < 8 ? uint8_t(value >> (8 * i)) : 0);
}

inline void AppendBig32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // The highest byte goes first, as PNG wants: 1080 becomes 00 00 04 38.
    for (int i = 3; i >= 0; --i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

inline void AppendText(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

inline std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length counts only the chunk's data: two 4-byte sizes and the five bytes after them.
    AppendBig32(bytes, 13);
    AppendText(bytes, "IHDR");
    AppendBig32(bytes, width);
    AppendBig32(bytes, height);
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    AppendBig32(bytes, 0); // CRC, unchecked
    return bytes;
}

inline std::vector<uint8_t> Wav(uint32_t frequency, uint16_t channels, uint16_t bitsPerSample, uint32_t frames)
{
    // Bytes in one frame across all channels: 2 channels of 16 bits give 4. Zero channels give 0,
    // and then no sample data either.
    uint16_t blockAlign = uint16_t(channels * bitsPerSample / 8);
    uint32_t dataSize = frames * blockAlign;
    std::vector<uint8_t> bytes;
    AppendText(bytes, "RIFF");
    // The RIFF size counts everything after this field: "WAVE", the 24-byte format chunk, the
    // 12-byte padded LIST chunk, the data chunk's 8-byte header and the samples.
    AppendLittle(bytes, 4 + 8 + 16 + 8 + 4 + 8 + dataSize, 4);
    AppendText(bytes, "WAVE");
    // An odd-sized chunk before the format, padded, as some writers leave.
    AppendText(bytes, "LIST");
    // The size says 3 although four bytes follow, because RIFF pads odd chunks without counting
    // the pad. A reader that skips only three bytes misses the format chunk.
    AppendLittle(bytes, 3, 4);
    bytes.insert(bytes.end(), {1, 2, 3, 0});
    AppendText(bytes, "fmt ");
    AppendLittle(bytes, 16, 4);
    AppendLittle(bytes, 1, 2);
    AppendLittle(bytes, channels, 2);
    AppendLittle(bytes, frequency, 4);
    AppendLittle(bytes, frequency * blockAlign, 4);
    AppendLittle(bytes, blockAlign, 2);
    AppendLittle(bytes, bitsPerSample, 2);
    AppendText(bytes, "data");
    AppendLittle(bytes, dataSize, 4);
    bytes.resize(bytes.size() + dataSize, 0);
    return bytes;
}

// Ogg pages carry a CRC over the page with the CRC field zeroed (polynomial 0x04C11DB7).
inline uint32_t OggCrc(const uint8_t* bytes, size_t size)
{
    // The sum starts at zero, takes the highest bit first and has no final inversion, unlike the
    // common CRC-32 of zip and PNG.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Rewrites the granule position (the stream's length in frames) of the last page.
inline void SetLastOggGranule(std::vector<uint8_t>& bytes, uint64_t granule)
{
    size_t last = 0;
    for (size_t offset = 0; offset + 27 <= bytes.size(); ++offset)
        if (std::memcmp(bytes.data() + offset, "OggS", 4) == 0)
            last = offset;
    // A page header is 27 bytes followed by a table of segment lengths. Byte 26 holds the number
    // of entries, and their sum is the size of the page's body.
    size_t segments = bytes[last + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
        size += bytes[last + 27 + i];
    for (int i = 0; i < 8; ++i)
        bytes[last + 6 + i] = uint8_t(granule >> (8 * i));
    // The new granule must already be in place here, since the checksum covers it.
    std::memset(bytes.data() + last + 22, 0, 4);
    uint32_t crc = OggCrc(bytes.data() + last, size);
    for (int i = 0; i < 4; ++i)
        bytes[last + 22 + i] = uint8_t(crc >> (8 * i));
}

// A sound file written by libsndfile (format is, for example, SF_FORMAT_OGG | SF_FORMAT_VORBIS).
inline std::vector<uint8_t> EncodeSound(int format, int frequency, int channels, const std::vector<float>& samples)
{
    // The position is kept apart from the size because an encoder may seek back to rewrite a
    // header it has already written.
    struct Output {
        std::vector<uint8_t> bytes;
        sf_count_t position = 0;
    } output;
    SF_VIRTUAL_IO io {};
    io.get_filelen = [](void* user) { return sf_count_t(static_cast<Output*>(user)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto& out = *static_cast<Output*>(user);
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? out.position : sf_count_t(out.bytes.size());
        out.position = base + offset;
        return out.position;
    };
    io.read = [](void*, sf_count_t, void*) { return sf_count_t(0); };
    io.write = [](const void* data, sf_count_t count, void* user) {
        auto& out = *static_cast<Output*>(user);
        // Grows only when writing past the end: 4 bytes at position 4 of a 100-byte file overwrite
        // in place and leave it at 100.
        if (size_t(out.position + count) > out.bytes.size())
            out.bytes.resize(size_t(out.position + count));
        std::memcpy(out.bytes.data() + out.position, data, size_t(count));
        out.position += count;
        return count;
    };
    io.tell = [](void* user) { return static_cast<Output*>(user)->position; };
    SF_INFO info {};
    info.samplerate = frequency;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &output);
    if (!file)
        throw std::runtime_error(std::string("cannot write the test sound: ") + sf_strerror(nullptr));
    // This call counts frames, not samples: six stereo samples are three frames.
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()) / channels);
    // Closing writes out what the encoder still holds, so it must come before the bytes are
    // returned.
    sf_close(file);
    return output.bytes;
}

// A quiet tone, so that the encoder has something to keep.
inline std::vector<float> Tone(int channels, int64_t frames)
{
    std::vector<float> samples(size_t(frames * channels));
    // The integer division gives all channels of a frame the same value: in stereo, samples 0 and
    // 1 both belong to frame 0.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * std::sin(float(i / size_t(channels)) * 0.0625f);
    return samples;
}

inline std::vector<uint8_t> OggVorbis(uint32_t frequency, uint8_t channels, uint64_t frames)
{
    return EncodeSound(SF_FORMAT_OGG | SF_FORMAT_VORBIS, int(frequency), channels, Tone(channels, int64_t(frames)));
}

} // namespace engine::testing
