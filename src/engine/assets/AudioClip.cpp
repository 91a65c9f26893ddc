/*
 * Decodes WAV and Ogg Vorbis bytes in memory to interleaved float samples through libsndfile, and
 * checks the format and size of a clip however it is made. FromWav and FromOgg share DecodeAll,
 * which opens the bytes as a SoundFile, checks container and format, then reads chunks until the
 * decoder gives no more. The read position lives in the MemoryFile inside SoundFile, which the
 * callbacks reach through their user pointer. An unplayable format is a std::runtime_error while
 * decoding and a std::invalid_argument in the constructors.
 */
#include "engine/assets/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

enum class Container : uint8_t { Wav, Ogg };

// libsndfile reads the file from memory through these.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user)
{
    return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : sf_count_t(file.bytes.size());
    // The offset is compared with the room on either side, so that no sum can overflow. With 100
    // bytes and a base of 40, offsets from -40 to 60 pass; position 100, the end itself, is
    // allowed.
    if (offset < -base || offset > sf_count_t(file.bytes.size()) - base)
        return -1;
    file.position = base + offset;
    return file.position;
}

sf_count_t Read(void* destination, sf_count_t count, void* user)
{
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t available = sf_count_t(file.bytes.size()) - file.position;
    // A read past the end is cut short: with 100 bytes and position 90, a request for 64 gives 10,
    // and the next one gives 0, which means end of file.
    sf_count_t taken = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(available, 0));
    if (taken > 0)
        std::memcpy(destination, file.bytes.data() + file.position, size_t(taken));
    file.position += taken;
    return taken;
}

sf_count_t Tell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

// Owns the libsndfile handle. Copying is off because the handle must be closed once and the
// library keeps a pointer to this object's _file.
class SoundFile {
public:
    SoundFile(std::span<const uint8_t> bytes, const char* formatName) : _file {bytes}
    {
        SF_VIRTUAL_IO io {Length, Seek, Read, nullptr, Tell};
        _handle = sf_open_virtual(&io, SFM_READ, &_info, &_file);
        // With no handle to ask, sf_strerror(nullptr) describes the failed open. The destructor
        // does not run after this throw, so a null handle is never closed.
        if (!_handle)
            throw std::runtime_error(std::string("not a readable ") + formatName + " file: " + sf_strerror(nullptr));
    }
    ~SoundFile() { sf_close(_handle); }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    const SF_INFO& Info() const { return _info; }
    SNDFILE* Handle() const { return _handle; }

private:
    MemoryFile _file;
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO _info {};
    SNDFILE* _handle = nullptr;
};

void RequireContainer(const SF_INFO& info, Container container)
{
    // libsndfile recognises the container from the content, so an Ogg file given to FromWav opens
    // without complaint and has to be refused here. The format value packs container and codec
    // together, hence the masks.
    int major = info.format & SF_FORMAT_TYPEMASK;
    if (container == Container::Wav && major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX)
        throw std::runtime_error("not a WAV file");
    if (container == Container::Ogg) {
        if (major != SF_FORMAT_OGG)
            throw std::runtime_error("not an Ogg file");
        if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_VORBIS)
            throw std::runtime_error("Ogg file does not hold a Vorbis stream");
    }
}

// Empty when the mixer can play the format.
std::string FormatProblem(int frequency, int channels)
{
    if (channels < 1 || channels > AudioClip::MaxChannels)
        return "audio clip has " + std::to_string(channels) + " channels; only mono and stereo clips play";
    if (frequency < 1 || frequency > AudioClip::MaxFrequency)
        return "audio clip frequency " + std::to_string(frequency) + " Hz is out of range";
    return {};
}

struct Decoded {
    int frequency;
    int channels;
    std::vector<float> samples;
};

Decoded DecodeAll(std::span<const uint8_t> bytes, Container container)
{
    SoundFile file(bytes, container == Container::Wav ? "WAV" : "Ogg");
    const SF_INFO& info = file.Info();
    RequireContainer(info, container);
    // Checked before the channel count sizes any buffer.
    if (std::string problem = FormatProblem(info.samplerate, info.channels); !problem.empty())
        throw std::runtime_error(problem);
    const int channels = info.channels;

    // The length a header announces is a hint only: memory follows what actually decodes.
    constexpr sf_count_t ChunkFrames = 4096;
    // Clamped before the multiplication, so the product cannot overflow. The byte count caps the
    // hint as well: a 1000-byte file reserves at most 8000 samples, whatever its header says.
    int64_t announced = std::clamp<int64_t>(info.frames, 0, AudioClip::MaxSamples);
    int64_t hint = std::min({announced * channels, int64_t(bytes.size()) * 8, AudioClip::MaxSamples});
    std::vector<float> samples;
    samples.reserve(size_t(hint));
    std::vector<float> chunk(size_t(ChunkFrames * channels));
    while (true) {
        // Counts frames, not samples: a full stereo chunk is 4096 frames, or 8192 floats.
        sf_count_t frames = sf_readf_float(file.Handle(), chunk.data(), ChunkFrames);
        if (frames <= 0)
            break;
        // Tested before the insert, so the vector never grows past the limit.
        if (int64_t(samples.size()) + frames * channels > AudioClip::MaxSamples)
            throw std::runtime_error(
                "audio clip decodes to more than " + std::to_string(AudioClip::MaxSamples) + " samples");
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * channels);
    }
    // The loop stops in the same way at the end of the data and at a decoding error; only the
    // error state tells them apart. A damaged file gives no partial clip.
    if (sf_error(file.Handle()) != SF_ERR_NO_ERROR)
        throw std::runtime_error(std::string("audio file is damaged: ") + sf_strerror(file.Handle()));
    return {info.samplerate, channels, std::move(samples)};
}

void RequireClipFormat(int frequency, int channels)
{
    if (std::string problem = FormatProblem(frequency, channels); !problem.empty())
        throw std::invalid_argument(problem);
}

} // namespace

AudioClip::AudioClip(int frequency, int channels, int64_t sampleFrames) : _frequency(frequency), _channels(channels)
{
    RequireClipFormat(frequency, channels);
    if (sampleFrames < 0 || sampleFrames * channels > MaxSamples)
        throw std::invalid_argument("audio clip length is out of range");
    // New elements are 0.0f, which is silence. One second of 48000 Hz stereo takes 96000 of them.
    _samples.resize(size_t(sampleFrames * channels));
}

AudioClip::AudioClip(int frequency, int channels, std::vector<float> samples)
    : _frequency(frequency), _channels(channels), _samples(std::move(samples))
{
    // Must come before the remainder below, which would divide by zero for a clip with no
    // channels. That test then refuses, for example, 5 samples in stereo.
    RequireClipFormat(frequency, channels);
    if (_samples.size() % size_t(channels) != 0 || int64_t(_samples.size()) > MaxSamples)
        throw std::invalid_argument("audio clip samples are not whole frames within the limit");
}

AudioClip AudioClip::FromWav(std::span<const uint8_t> encoded)
{
    Decoded decoded = DecodeAll(encoded, Container::Wav);
    return AudioClip(decoded.frequency, decoded.channels, std::move(decoded.samples));
}

AudioClip AudioClip::FromOgg(std::span<const uint8_t> encoded)
{
    Decoded decoded = DecodeAll(encoded, Container::Ogg);
    return AudioClip(decoded.frequency, decoded.channels, std::move(decoded.samples));
}

} // namespace engine
