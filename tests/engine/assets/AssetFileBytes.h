#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

// Smallest files whose headers the asset readers understand.
inline void AppendLittle(std::vector<uint8_t>& bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(i < 8 ? uint8_t(value >> (8 * i)) : 0);
}

inline void AppendBig32(std::vector<uint8_t>& bytes, uint32_t value)
{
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
    uint16_t blockAlign = uint16_t(channels * bitsPerSample / 8);
    uint32_t dataSize = frames * blockAlign;
    std::vector<uint8_t> bytes;
    AppendText(bytes, "RIFF");
    AppendLittle(bytes, 4 + 8 + 16 + 8 + 4 + 8 + dataSize, 4);
    AppendText(bytes, "WAVE");
    // An odd-sized chunk before the format, padded, as some writers leave.
    AppendText(bytes, "LIST");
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

inline void AppendOggPage(std::vector<uint8_t>& bytes, uint64_t granule, const std::vector<uint8_t>& packet)
{
    AppendText(bytes, "OggS");
    bytes.push_back(0);
    bytes.push_back(0);
    AppendLittle(bytes, granule, 8);
    AppendLittle(bytes, 1, 4); // serial
    AppendLittle(bytes, 0, 4); // sequence
    AppendLittle(bytes, 0, 4); // CRC, unchecked
    bytes.push_back(1);
    bytes.push_back(uint8_t(packet.size()));
    bytes.insert(bytes.end(), packet.begin(), packet.end());
}

inline std::vector<uint8_t> OggVorbis(uint32_t frequency, uint8_t channels, uint64_t frames)
{
    std::vector<uint8_t> identification = {1};
    AppendText(identification, "vorbis");
    AppendLittle(identification, 0, 4);
    identification.push_back(channels);
    AppendLittle(identification, frequency, 4);
    AppendLittle(identification, 0, 12);
    identification.push_back(0xB8);
    identification.push_back(1);
    std::vector<uint8_t> bytes;
    AppendOggPage(bytes, 0, identification);
    AppendOggPage(bytes, frames / 2, std::vector<uint8_t>(40, 0x55));
    AppendOggPage(bytes, frames, std::vector<uint8_t>(40, 0x55));
    return bytes;
}

} // namespace engine::testing
