#include "engine/assets/AudioClip.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

uint32_t ReadLittle32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

uint16_t ReadLittle16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint64_t ReadLittle64(const uint8_t* bytes)
{
    return uint64_t(ReadLittle32(bytes)) | (uint64_t(ReadLittle32(bytes + 4)) << 32);
}

bool HasTag(const std::vector<uint8_t>& bytes, size_t offset, const char* tag)
{
    return offset + 4 <= bytes.size() && std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

// Ogg page header: "OggS", version, flags, granule position (8), serial, sequence, CRC,
// segment count, then the segment table.
constexpr size_t OggHeaderSize = 27;

} // namespace

AudioClip::AudioClip(int frequency, int channels, int64_t sampleFrames)
    : _frequency(frequency), _channels(channels), _sampleFrames(sampleFrames)
{
    if (frequency <= 0 || channels <= 0 || sampleFrames < 0)
        throw std::invalid_argument("audio clip needs a positive frequency and channel count");
}

AudioClip AudioClip::FromWav(std::vector<uint8_t> encoded)
{
    if (!HasTag(encoded, 0, "RIFF") || !HasTag(encoded, 8, "WAVE"))
        throw std::runtime_error("not a WAV file");
    uint16_t channels = 0;
    uint32_t frequency = 0;
    uint16_t blockAlign = 0;
    bool haveFormat = false;
    size_t offset = 12;
    while (offset + 8 <= encoded.size()) {
        uint32_t chunkSize = ReadLittle32(encoded.data() + offset + 4);
        size_t body = offset + 8;
        if (HasTag(encoded, offset, "fmt ")) {
            if (chunkSize < 16 || body + 16 > encoded.size())
                throw std::runtime_error("WAV format chunk is truncated");
            channels = ReadLittle16(encoded.data() + body + 2);
            frequency = ReadLittle32(encoded.data() + body + 4);
            blockAlign = ReadLittle16(encoded.data() + body + 12);
            haveFormat = true;
        } else if (HasTag(encoded, offset, "data")) {
            if (!haveFormat)
                throw std::runtime_error("WAV data comes before its format chunk");
            if (channels == 0 || frequency == 0 || frequency > 0x7FFFFFFFu || blockAlign == 0)
                throw std::runtime_error("WAV format chunk is invalid");
            // A writer that did not know the length leaves the size open: take what is there.
            size_t available = encoded.size() - body;
            size_t dataSize = chunkSize < available ? chunkSize : available;
            AudioClip clip(int(frequency), channels, int64_t(dataSize / blockAlign));
            clip._encoding = Encoding::Wav;
            clip._encoded = std::move(encoded);
            return clip;
        }
        // Chunks are padded to an even size.
        offset = body + size_t(chunkSize) + (chunkSize & 1u);
    }
    throw std::runtime_error("WAV file has no data chunk");
}

AudioClip AudioClip::FromOgg(std::vector<uint8_t> encoded)
{
    if (!HasTag(encoded, 0, "OggS") || encoded.size() < OggHeaderSize)
        throw std::runtime_error("not an Ogg file");
    // The first packet of a Vorbis stream is its identification header.
    size_t segments = encoded[26];
    size_t packet = OggHeaderSize + segments;
    if (packet + 16 > encoded.size() || encoded[packet] != 1
        || std::memcmp(encoded.data() + packet + 1, "vorbis", 6) != 0)
        throw std::runtime_error("Ogg file does not hold a Vorbis stream");
    int channels = encoded[packet + 11];
    uint32_t frequency = ReadLittle32(encoded.data() + packet + 12);
    if (channels == 0 || frequency == 0 || frequency > 0x7FFFFFFFu)
        throw std::runtime_error("Vorbis identification header is invalid");

    // The granule position of the last page is the number of sample frames in the stream.
    int64_t frames = 0;
    for (size_t offset = encoded.size() - OggHeaderSize + 1; offset-- > 0;) {
        if (HasTag(encoded, offset, "OggS")) {
            uint64_t granule = ReadLittle64(encoded.data() + offset + 6);
            if (granule != ~uint64_t(0) && granule <= uint64_t(INT64_MAX)) {
                frames = int64_t(granule);
                break;
            }
        }
    }
    AudioClip clip(int(frequency), channels, frames);
    clip._encoding = Encoding::Ogg;
    clip._encoded = std::move(encoded);
    return clip;
}

} // namespace engine
