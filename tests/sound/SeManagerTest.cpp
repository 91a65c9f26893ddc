/*
 * Checks sound effects by starting them through SeManager's static calls and then inspecting the
 * manager's pool of play states, or the mix itself. The fixture loads the master rows and a set of
 * 0.1 s clips that stands for a screen's assets. A test calls world.Se() to create the manager,
 * and calls made before that have no effect. Time is run between calls to let one-shot sounds end
 * and free their sources for reuse.
 */
#include "SoundWorld.h"

#include "framework/IAssetMap.h"
#include "framework/IInterfaceSounds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace ostrel {
namespace {

using testing::SoundWorld;

// A screen's loaded sounds.
class Sounds final : public IAssetMap {
public:
    std::shared_ptr<const engine::Asset> FindAsset(const std::string& path) const override
    {
        // An unknown path gives null, which is how the tests present a clip the screen has not
        // loaded.
        auto found = assets.find(path);
        return found == assets.end() ? nullptr : found->second;
    }
    void Add(const std::string& path, double seconds)
    {
        // 0.1 s becomes 4800 samples, 6 engine frames, so running 0.2 s outlasts any one-shot in
        // these tests.
        assets[path] = std::make_shared<const engine::AudioClip>(testing::kRate, 1, int64_t(seconds * testing::kRate));
    }

    std::map<std::string, std::shared_ptr<const engine::Asset>> assets;
};

class SeManagerTest : public ::testing::Test {
protected:
    SeManagerTest()
    {
        // Only "rain" loops. "gone" has a row but no clip among the sounds added below.
        world.LoadMaster({},
            {
                MasterSe(1, "tap", "tap", false),
                MasterSe(2, "door", "door", false),
                MasterSe(3, "rain", "rain", true),
                MasterSe(4, "wind", "wind", false),
                MasterSe(5, "gone", "gone", false),
                MasterSe(6, "", "blank", false),
            });
        for (const char* path : {"Se/tap", "Se/door", "Se/rain", "Se/wind", "Se/blank"})
            sounds.Add(path, 0.1);
    }

    // The pool's sources that are playing.
    int Playing() const
    {
        int count = 0;
        for (const auto& state : SeManager::Instance()->PlayStates())
            count += state.AudioSource().IsPlaying();
        return count;
    }
    size_t Pool() const { return SeManager::Instance()->PlayStates().size(); }

    SoundWorld world;
    Sounds sounds;
};

TEST_F(SeManagerTest, NothingPlaysBeforeTheManagerExists)
{
    // This holds only as long as nothing before it calls world.Se().
    ASSERT_EQ(SeManager::Instance(), nullptr);
    SeManager::Play("tap", sounds);
    SeManager::Play(std::make_shared<const engine::AudioClip>(testing::kRate, 1, 10));
    SeManager::PlayOk1Effect();
    SeManager::PlayOk2Effect();
    SeManager::PlayBackEffect();
    SeManager::StopLoopSe("rain");
    SeManager::StopAll();
    world.Frame();
    EXPECT_EQ(world.Level(0), 0.0f);
}

TEST_F(SeManagerTest, TheFrameworksTapsReachTheManager)
{
    // Asked before the manager exists, this tap is dropped and not queued: only the three after
    // world.Se() are counted.
    IInterfaceSounds::Current().PlayOk1Effect();
    world.Se();
    IInterfaceSounds::Current().PlayOk1Effect();
    IInterfaceSounds::Current().PlayOk2Effect();
    IInterfaceSounds::Current().PlayBackEffect();
    EXPECT_EQ(Playing(), 3);
}

TEST_F(SeManagerTest, OneCodeNeverOverlapsItself)
{
    world.Se();
    SeManager::Play("tap", sounds);
    // Refused while the first is still sounding, so neither the pool nor the count of playing
    // sources grows.
    SeManager::Play("tap", sounds);
    EXPECT_EQ(Pool(), 1u);
    EXPECT_EQ(Playing(), 1);
    world.Seconds(0.2);
    EXPECT_EQ(Playing(), 0);
    SeManager::Play("tap", sounds);
    EXPECT_EQ(Pool(), 1u) << "again, on the first idle source";
    EXPECT_EQ(Playing(), 1);
}

TEST_F(SeManagerTest, ThePoolGrowsOnlyWhenEverySourceIsBusy)
{
    world.Se();
    SeManager::Play("tap", sounds);
    SeManager::Play("door", sounds);
    SeManager::Play("wind", sounds);
    EXPECT_EQ(Pool(), 3u);
    SeManager::Play("rain", sounds);
    EXPECT_EQ(Pool(), 4u);
    EXPECT_EQ(Playing(), 4);
    // A sound whose clip the screen did not load still takes a new source, silently.
    SeManager::Play("gone", sounds);
    EXPECT_EQ(Pool(), 5u);
    EXPECT_EQ(Playing(), 4);

    // Ends the three one-shots, whose sources stay in the pool as idle ones; index 0, which held
    // "tap", is then the first free.
    world.Seconds(0.2);
    EXPECT_EQ(Playing(), 1) << "the rain loops on";
    SeManager::Play("door", sounds);
    EXPECT_EQ(Pool(), 5u);
    EXPECT_EQ(SeManager::Instance()->PlayStates()[0].AssetCode(), "door") << "the first idle source, in order";
}

TEST_F(SeManagerTest, ALoopPlaysUntilStopLoopSe)
{
    world.Se();
    SeManager::Play("rain", sounds);
    SeManager::Play("tap", sounds);
    // Three frames, half of the clip's length, so "tap" is still sounding when StopLoopSe is
    // called on it.
    world.Seconds(0.05);
    SeManager::StopLoopSe("tap");
    EXPECT_EQ(Playing(), 2) << "a sound that does not loop is left alone";
    // Long enough for "tap" to end by itself, while "rain" repeats about ten times.
    world.Seconds(1);
    EXPECT_EQ(Playing(), 1);
    SeManager::Play("rain", sounds);
    EXPECT_EQ(Playing(), 1) << "the looping code is still sounding";
    SeManager::StopLoopSe("rain");
    EXPECT_EQ(Playing(), 0);

    // One looping and one single sound, to show that StopAll ends both kinds.
    SeManager::Play("rain", sounds);
    SeManager::Play("door", sounds);
    SeManager::StopAll();
    EXPECT_EQ(Playing(), 0);
}

TEST_F(SeManagerTest, VolumeComesFromTheSaveDataOrIsOne)
{
    world.Se();
    SeManager::Play("tap", sounds);
    EXPECT_FLOAT_EQ(SeManager::Instance()->PlayStates()[0].AudioSource().Volume(), 1.0f) << "no save data";
    // The stored volume is read when a sound starts, so each change here reaches only the sounds
    // played after it.
    world.volumes->se = 0.3f;
    SeManager::Play("door", sounds);
    world.volumes->se = 0.7f;
    SeManager::Play("wind", sounds);
    const auto& states = SeManager::Instance()->PlayStates();
    EXPECT_FLOAT_EQ(states[0].AudioSource().Volume(), 1.0f) << "a playing sound keeps its volume";
    EXPECT_FLOAT_EQ(states[1].AudioSource().Volume(), 0.3f);
    EXPECT_FLOAT_EQ(states[2].AudioSource().Volume(), 0.7f);
    EXPECT_FLOAT_EQ(SeManager::SeVolume(), 0.7f);

    // Heard in the mix at that volume.
    world.volumes->se = 0.5f;
    // Lets the earlier sounds end, so that the mix holds the next clip alone: samples of 0.5 at
    // volume 0.5 give 0.25.
    world.Seconds(0.2);
    const int64_t from = world.Dsp();
    SeManager::Play(std::make_shared<const engine::AudioClip>(testing::kRate, 1, std::vector<float>(100, 0.5f)));
    world.Frame();
    EXPECT_FLOAT_EQ(world.Level(from), 0.25f);
}

TEST_F(SeManagerTest, AnEmptyCodePlaysNothing)
{
    world.Se();
    SeManager::Play("", sounds);
    EXPECT_EQ(Pool(), 0u) << "not the row whose code is empty";
}

TEST_F(SeManagerTest, InterfaceSoundsOverlapAndDoNotBlockMasterSounds)
{
    world.Se();
    const int64_t from = world.Dsp();
    SeManager::PlayOk1Effect();
    // Unlike a master code, the same interface sound may play twice at once, and the second call
    // takes another source.
    SeManager::PlayOk1Effect();
    EXPECT_EQ(Playing(), 2);
    SeManager::PlayOk2Effect();
    SeManager::PlayBackEffect();
    EXPECT_EQ(Playing(), 4);
    world.Seconds(0.2);
    EXPECT_GT(world.Level(from + 2), 0.0f);
    EXPECT_EQ(Playing(), 0);

    // The source that last played "tap" now plays a confirm sound, which is not "tap".
    SeManager::Play("tap", sounds);
    world.Seconds(0.2);
    // The pool is idle, so this takes source 0 and must clear its code. If "tap" were left there,
    // the next Play would count it as still sounding and be refused; instead it starts on a second
    // source.
    SeManager::PlayOk1Effect();
    ASSERT_FALSE(SeManager::Instance()->PlayStates()[0].AssetCode().has_value());
    SeManager::Play("tap", sounds);
    EXPECT_EQ(Playing(), 2);
}

} // namespace
} // namespace ostrel
