#include "AssetFileBytes.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

using namespace engine::testing;

TEST(AssetFormatTest, PngSizeComesFromTheHeader)
{
    auto texture = Texture2D::FromPng(PngHeader(1080, 1920));
    EXPECT_EQ(texture.Width(), 1080);
    EXPECT_EQ(texture.Height(), 1920);
    EXPECT_FALSE(texture.HasPixels());
    EXPECT_EQ(texture.Encoded().size(), PngHeader(1, 1).size());
}

TEST(AssetFormatTest, WavFormatAndLength)
{
    auto clip = AudioClip::FromWav(Wav(44100, 2, 16, 22050));
    EXPECT_EQ(clip.Frequency(), 44100);
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_EQ(clip.SampleFrames(), 22050);
    EXPECT_DOUBLE_EQ(clip.LengthSeconds(), 0.5);
    EXPECT_EQ(clip.GetEncoding(), AudioClip::Encoding::Wav);

    // A data chunk that claims more than the file holds counts what is there.
    auto cut = Wav(8000, 1, 8, 8000);
    cut.resize(cut.size() - 4000);
    EXPECT_EQ(AudioClip::FromWav(cut).SampleFrames(), 4000);
}

TEST(AssetFormatTest, OggLengthComesFromTheLastPage)
{
    auto clip = AudioClip::FromOgg(OggVorbis(48000, 1, 96000));
    EXPECT_EQ(clip.Frequency(), 48000);
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_DOUBLE_EQ(clip.LengthSeconds(), 2.0);
}

TEST(AssetFormatTest, MalformedFilesAreRejected)
{
    auto png = PngHeader(4, 4);
    auto pngZeroWidth = PngHeader(0, 4);
    auto pngHuge = PngHeader(0x80000000u, 4);
    auto pngNoHeaderChunk = png;
    pngNoHeaderChunk[12] = 'X';
    auto wav = Wav(44100, 2, 16, 10);
    auto wavNoData = wav;
    wavNoData.resize(wavNoData.size() - 40 - 8);
    auto wavZeroChannels = Wav(44100, 0, 16, 0);
    auto wavTruncatedFormat = std::vector<uint8_t>(wav.begin(), wav.begin() + 12 + 12 + 8 + 8);
    auto ogg = OggVorbis(44100, 2, 100);
    auto oggNotVorbis = ogg;
    oggNotVorbis[28 + 1] = 'X';
    auto oggTruncated = std::vector<uint8_t>(ogg.begin(), ogg.begin() + 30);

    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"png: empty", [] { Texture2D::FromPng({}); }},
        {"png: cut before the size",
            [&] {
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
        {"ogg: not Vorbis", [&] { AudioClip::FromOgg(oggNotVorbis); }},
        {"ogg: truncated identification", [&] { AudioClip::FromOgg(oggTruncated); }},
        {"ogg: empty", [] { AudioClip::FromOgg({}); }},
    };
    for (const auto& [name, read] : cases)
        EXPECT_THROW(read(), std::runtime_error) << name;
}

TEST(AssetFormatTest, TexturePixelsMustMatchTheSize)
{
    EXPECT_NO_THROW(Texture2D(2, 1, std::vector<uint8_t>(8)));
    EXPECT_THROW(Texture2D(2, 2, std::vector<uint8_t>(8)), std::invalid_argument);
}

} // namespace
} // namespace engine
