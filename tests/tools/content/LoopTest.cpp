// Looping music and looping sound effects have no seam: played round, the last sample flows
// into the first as any sample flows into the next. The check itself is shown to catch a clip
// that was simply cut.
#include "ContentTestSupport.h"

#include "Synth.h"

#include "engine/assets/AudioClip.h"
#include "engine/io/ReadWholeFile.h"
#include "masterdata/database/MemoryDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel::content {
namespace {

using namespace testing;

// The steps of a signal and of its slope across the loop's end, against the largest ones
// inside the clip: a seam is a step or a kink no other sample pair has.
::testing::AssertionResult Seamless(std::span<const float> samples)
{
    const size_t n = samples.size();
    if (n < 3)
        return ::testing::AssertionFailure() << "only " << n << " samples";
    const auto at = [&](size_t i) { return double(samples[i % n]); };
    double step = 0, bend = 0;
    for (size_t i = 1; i + 1 < n; ++i) {
        step = std::max(step, std::abs(at(i) - at(i - 1)));
        bend = std::max(bend, std::abs(at(i + 1) - 2 * at(i) + at(i - 1)));
    }
    // One 16-bit step of quantisation either way.
    const double slack = 2.0 / 32768;
    const double seamStep = std::abs(at(n) - at(n - 1));
    const double seamBend
        = std::max(std::abs(at(n) - 2 * at(n - 1) + at(n - 2)), std::abs(at(n + 1) - 2 * at(n) + at(n - 1)));
    if (seamStep > step + slack || seamBend > bend + slack)
        return ::testing::AssertionFailure() << "step " << seamStep << " (inside at most " << step << "), bend "
                                             << seamBend << " (inside at most " << bend << ")";
    return ::testing::AssertionSuccess();
}

engine::AudioClip Clip(const std::string& address)
{
    return engine::AudioClip::FromWav(engine::ReadWholeFile(Sample / (address + ".wav"), size_t(64) << 20));
}

TEST(LoopTest, EveryLoopOfTheSampleIsSeamless)
{
    const MemoryDatabase database(engine::ReadWholeFile(Sample / "Master/MasterData_1_0.bytes", size_t(64) << 20));
    size_t loops = 0;
    for (const MasterBgm& music : database.MasterBgmTable().All()) {
        SCOPED_TRACE(music.LoopAssetPath().value_or(""));
        const engine::AudioClip clip = Clip("Bgm/" + music.LoopAssetPath().value_or(""));
        EXPECT_EQ(clip.Frequency(), Synth::SampleRate);
        EXPECT_TRUE(Seamless(clip.Samples()));
        ++loops;
    }
    for (const MasterSe& sound : database.MasterSeTable().All()) {
        if (!sound.IsLoop())
            continue;
        SCOPED_TRACE(sound.AssetPath().value_or(""));
        EXPECT_TRUE(Seamless(Clip("Se/" + sound.AssetPath().value_or("")).Samples()));
        ++loops;
    }
    EXPECT_GT(loops, 2u);
}

TEST(LoopTest, ALoopLastsItsBeatsExactly)
{
    // 16 beats at 90 per minute: 10.666... seconds.
    const engine::AudioClip clip = Clip("Bgm/harbor_loop");
    EXPECT_EQ(clip.SampleFrames(), std::llround(16 * 60.0 / 90 * Synth::SampleRate));
}

TEST(LoopTest, AClipCutAtItsEndHasASeamAndTheLoopedOneNone)
{
    // A chord held past the end, as music that loops holds its last notes.
    MusicClip clip;
    clip.tempo = 100;
    clip.beats = 4;
    clip.voices.push_back({"pad", 0.5f, Synth::ParseNotes("C4+E4+G4:2 D4+F4+A4:2")});
    std::vector<float> once = Synth::Render(clip, false);
    // The fade at the end of a clip played once would hide the cut: take it off.
    once.resize(once.size() - Synth::SampleRate / 20);
    EXPECT_FALSE(Seamless(once));
    EXPECT_TRUE(Seamless(Synth::Render(clip, true)));

    EffectStyle waves {"waves", 130, 2.0, 0.8f, 7};
    EXPECT_TRUE(Seamless(Synth::RenderEffect(waves, true)));
    std::vector<float> cut = Synth::RenderEffect(waves, false);
    cut.resize(cut.size() - Synth::SampleRate / 50);
    EXPECT_FALSE(Seamless(cut));
}

} // namespace
} // namespace ostrel::content
