/*
 * Encodes mono float samples as a WAV file held in memory. Encode gives libsndfile five callbacks
 * together with a MemoryFile, which the library passes back to them as their data pointer. The
 * callbacks share its bytes and its position, and the result is taken only after the library has
 * closed the file.
 */
#include "WavFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace ostrel::content {
namespace {

// libsndfile writes into this through its virtual I/O.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    // May lie past the end of bytes after a seek; Read then yields 0 bytes, and Write grows the
    // vector, filling the gap with zeros.
    sf_count_t position = 0;
};

sf_count_t Length(void* data)
{
    return sf_count_t(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    const sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? Length(data) : 0;
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t Read(void* target, sf_count_t count, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    const sf_count_t available = std::max<sf_count_t>(0, Length(data) - file->position);
    const sf_count_t taken = std::min(count, available);
    std::memcpy(target, file->bytes.data() + file->position, size_t(taken));
    file->position += taken;
    return taken;
}

sf_count_t Write(const void* source, sf_count_t count, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    const size_t end = size_t(file->position + count);
    // Grows only when the write passes the end, so going back to rewrite earlier bytes, such as
    // the header, keeps the length: with 100 bytes, 4 written at position 4 end at 8.
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, source, size_t(count));
    file->position += count;
    return count;
}

sf_count_t Tell(void* data)
{
    return static_cast<MemoryFile*>(data)->position;
}

} // namespace

std::vector<uint8_t> WavFile::Encode(std::span<const float> samples, int sampleRate)
{
    // The callbacks must stand in the order of the struct's fields: length, seek, read, write,
    // tell.
    SF_VIRTUAL_IO io {Length, Seek, Read, Write, Tell};
    MemoryFile file;
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound)
        throw std::runtime_error(std::string("WAV: ") + sf_strerror(nullptr));
    // Samples at full scale become the largest 16-bit values instead of wrapping round.
    sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t written = sf_write_float(sound, samples.data(), sf_count_t(samples.size()));
    // Copied before sf_close, since the handle cannot be asked for its error afterwards.
    const std::string fault = written == sf_count_t(samples.size()) ? "" : sf_strerror(sound);
    // Closing completes the file through the callbacks, so bytes may be moved out only after it.
    // It comes first in the condition so that the handle is released even when the write failed.
    if (sf_close(sound) != 0 || !fault.empty())
        throw std::runtime_error("WAV: cannot write the samples: " + fault);
    return std::move(file.bytes);
}

} // namespace ostrel::content
