/*
 * Checks how Texture2D and AudioClip turn file bytes into sizes, formats and samples, using files
 * built in memory. Well-formed files are compared with what went into them, and files that
 * announce more than they hold must yield only about what is there. Broken or unsupported files
 * must throw std::runtime_error. The last two tests construct clips and textures from plain
 * values, where bad arguments throw std::invalid_argument instead.
 */
#include "AssetFileBytes.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using namespace engine::testing;

TEST(AssetFormatTest, PngSizeComesFromTheHeader)
{
    auto texture = Texture2D::FromPng(PngHeader(1080, 1920));
    EXPECT_EQ(texture.Width(), 1080);
    EXPECT_EQ(texture.Height(), 1920);
    EXPECT_FALSE(texture.HasPixels());
    // The input is kept whole. A PNG header has the same length whatever size it states, so a 1 by
    // 1 header gives the expected count.
    EXPECT_EQ(texture.Encoded().size(), PngHeader(1, 1).size());
}

TEST(AssetFormatTest, WavFormatAndLength)
{
    auto clip = AudioClip::FromWav(Wav(44100, 2, 16, 22050));
    EXPECT_EQ(clip.Frequency(), 44100);
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_EQ(clip.SampleFrames(), 22050);
    // Samples are counted across channels: 22050 frames of 2 channels are 44100 values, while the
    // length is 22050 / 44100 = 0.5 s.
    EXPECT_EQ(clip.Samples().size(), 44100u);
    EXPECT_DOUBLE_EQ(clip.LengthSeconds(), 0.5);

    // A data chunk that claims more than the file holds counts what is there.
    auto cut = Wav(8000, 1, 8, 8000);
    // An 8-bit mono frame is one byte, so this leaves 4000 of the 8000 frames that the header
    // still announces.
    cut.resize(cut.size() - 4000);
    EXPECT_EQ(AudioClip::FromWav(cut).SampleFrames(), 4000);
}

// The six values are three stereo frames. They include both ends of the 16-bit range: −1 and
// 32767/32768, since a full 1.0 has no 16-bit value.
TEST(AssetFormatTest, DecodedSamplesKeepTheirValuesAndOrder)
{
    // Left and right differ, so a swapped or dropped channel shows.
    const std::vector<float> samples = {0.5f, -0.25f, 0.0f, 1.0f - 1.0f / 32768, -1.0f, 0.125f};
    const std::vector<std::pair<const char*, int>> formats = {
        {"16-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"24-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    };
    for (const auto& [name, format] : formats) {
        auto clip = AudioClip::FromWav(EncodeSound(format, 22050, 2, samples));
        ASSERT_EQ(clip.Samples().size(), samples.size()) << name;
        // The tolerance is one 16-bit step, the coarsest of the three formats.
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(clip.Samples()[i], samples[i], 1.0 / 32768) << name << " sample " << i;
    }

    // The same six values read as mono are six frames instead of three.
    auto mono = AudioClip::FromWav(EncodeSound(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, samples));
    EXPECT_EQ(mono.Channels(), 1);
    EXPECT_EQ(mono.SampleFrames(), 6);
}

TEST(AssetFormatTest, OggVorbisDecodesToItsLength)
{
    // The lengths include an empty stream, a single frame and one frame past 4096. Vorbis works in
    // blocks, so the decoder has to trim its output to the exact length.
    const std::vector<std::pair<int, int64_t>> cases = {{1, 96000}, {2, 1}, {2, 4097}, {1, 0}};
    for (const auto& [channels, frames] : cases) {
        SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(frames) + " frames");
        auto clip = AudioClip::FromOgg(OggVorbis(48000, uint8_t(channels), uint64_t(frames)));
        EXPECT_EQ(clip.Frequency(), 48000);
        EXPECT_EQ(clip.Channels(), channels);
        EXPECT_EQ(clip.SampleFrames(), frames);
    }

    // Lossy, but the tone comes back close to what was written.
    const std::vector<float> tone = Tone(2, 4800);
    auto clip = AudioClip::FromOgg(EncodeSound(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, tone));
    ASSERT_EQ(clip.Samples().size(), tone.size());
    // Keeps the largest difference over all samples, so one bad stretch cannot hide in an average.
    // The limit of 0.05 compares with a tone amplitude of 0.25.
    double error = 0;
    for (size_t i = 0; i < tone.size(); ++i)
        error = std::max(error, double(std::abs(clip.Samples()[i] - tone[i])));
    EXPECT_LT(error, 0.05);
}

TEST(AssetFormatTest, ATinyFileThatAnnouncesGigabytesDecodesWhatItHolds)
{
    auto wav = Wav(8000, 1, 16, 10);
    // The file ends in 20 bytes of samples, 10 frames of 2 bytes, and the four bytes before them
    // are the data size. They become FF FF FF 7F, lowest byte first.
    for (int i = 0; i < 4; ++i)
        wav[wav.size() - 20 - 4 + size_t(i)] = i == 3 ? 0x7F : 0xFF; // data chunk of 2 GiB
    EXPECT_EQ(AudioClip::FromWav(wav).SampleFrames(), 10);

    auto ogg = OggVorbis(48000, 1, 1000);
    // A buffer sized from this claim would need 4 TiB for mono floats.
    SetLastOggGranule(ogg, uint64_t(1) << 40);
    auto clip = AudioClip::FromOgg(ogg);
    // With a false total the end of the last block cannot be trimmed exactly, so some extra frames
    // are accepted.
    EXPECT_GE(clip.SampleFrames(), 1000);
    EXPECT_LT(clip.SampleFrames(), 1000 + 4096) << "at most one more block than was written";
}

TEST(AssetFormatTest, MalformedFilesAreRejected)
{
    auto png = PngHeader(4, 4);
    auto pngZeroWidth = PngHeader(0, 4);
    // PNG sizes stop at 2^31 − 1, and this is one more.
    auto pngHuge = PngHeader(0x80000000u, 4);
    auto pngNoHeaderChunk = png;
    // Byte 12 is the first letter of the chunk name, after the 8-byte signature and the 4-byte
    // length.
    pngNoHeaderChunk[12] = 'X';
    auto wav = Wav(44100, 2, 16, 10);
    auto wavNoData = wav;
    // Removes the 40 bytes of samples and the 8-byte data chunk header, so the file ends right
    // after the format chunk.
    wavNoData.resize(wavNoData.size() - 40 - 8);
    auto wavZeroChannels = Wav(44100, 0, 16, 0);
    // Keeps the RIFF header, the LIST chunk, the format chunk's own header and only 8 of its 16
    // bytes.
    auto wavTruncatedFormat = std::vector<uint8_t>(wav.begin(), wav.begin() + 12 + 12 + 8 + 8);
    auto wavSixChannels = Wav(48000, 6, 16, 10);
    auto wavZeroFrequency = Wav(0, 1, 16, 10);
    auto ogg = OggVorbis(44100, 2, 100);
    auto oggNotVorbis = ogg;
    // The first packet starts at byte 28, after a 27-byte page header and one segment entry. Its
    // first byte is the packet type, so this replaces the "v" of "vorbis".
    oggNotVorbis[28 + 1] = 'X';
    auto oggTruncated = std::vector<uint8_t>(ogg.begin(), ogg.begin() + 30);
    auto oggOpus = EncodeSound(SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, Tone(1, 100));
    auto flac = EncodeSound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, Tone(1, 100));

    // Each read is wrapped in a function so that it runs inside the check below and a failure can
    // name its case.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"png: empty", [] { Texture2D::FromPng({}); }},
        {"png: cut before the size",
            [&] {
                // Twenty bytes hold the width but stop before the height.
                Texture2D::FromPng({png.begin(), png.begin() + 20});
            }},
        {"png: zero width", [&] { Texture2D::FromPng(pngZeroWidth); }},
        {"png: width beyond the format", [&] { Texture2D::FromPng(pngHuge); }},
        {"png: first chunk not IHDR", [&] { Texture2D::FromPng(pngNoHeaderChunk); }},
        {"png: a WAV file", [&] { Texture2D::FromPng(wav); }},
        {"wav: no data chunk", [&] { AudioClip::FromWav(wavNoData); }},
        {"wav: zero channels", [&] { AudioClip::FromWav(wavZeroChannels); }},
        {"wav: truncated format chunk", [&] { AudioClip::FromWav(wavTruncatedFormat); }},
        {"wav: an Ogg file", [&] { AudioClip::FromWav(ogg); }},
        {"wav: six channels", [&] { AudioClip::FromWav(wavSixChannels); }},
        {"wav: zero frequency", [&] { AudioClip::FromWav(wavZeroFrequency); }},
        {"wav: a FLAC file", [&] { AudioClip::FromWav(flac); }},
        {"ogg: a WAV file", [&] { AudioClip::FromOgg(wav); }},
        {"ogg: Opus, not Vorbis", [&] { AudioClip::FromOgg(oggOpus); }},
        {"ogg: not Vorbis", [&] { AudioClip::FromOgg(oggNotVorbis); }},
        {"ogg: truncated identification", [&] { AudioClip::FromOgg(oggTruncated); }},
        {"ogg: empty", [] { AudioClip::FromOgg({}); }},
    };
    for (const auto& [name, read] : cases)
        EXPECT_THROW(read(), std::runtime_error) << name;
}

TEST(AssetFormatTest, ClipsMadeInCodeAreWholeMonoOrStereoFrames)
{
    EXPECT_EQ(AudioClip(48000, 2, 10).Samples().size(), 20u);
    EXPECT_EQ(AudioClip(48000, 1, std::vector<float>(3)).SampleFrames(), 3);
    // Three samples cannot fill whole stereo frames.
    EXPECT_THROW(AudioClip(48000, 2, std::vector<float>(3)), std::invalid_argument);
    EXPECT_THROW(AudioClip(48000, 3, 10), std::invalid_argument);
    EXPECT_THROW(AudioClip(0, 1, 10), std::invalid_argument);
    EXPECT_THROW(AudioClip(48000, 1, -1), std::invalid_argument);
}

TEST(AssetFormatTest, TexturePixelsMustMatchTheSize)
{
    // Four bytes a pixel: 2 by 1 needs 8 bytes, and 2 by 2 would need 16.
    EXPECT_NO_THROW(Texture2D(2, 1, std::vector<uint8_t>(8)));
    EXPECT_THROW(Texture2D(2, 2, std::vector<uint8_t>(8)), std::invalid_argument);
}

} // namespace
} // namespace engine
