/*
 * Checks the player settings held in the preference store: their defaults, the delays worked out
 * from the two speeds, and that a write is saved at once. The fixture swaps a memory store in for
 * the installed one, so a test starts from empty and can look at what was saved. The last test
 * builds a whole save data world instead and follows the volumes to the music manager and to the
 * volumes that sounds ask for.
 */
#include "savedata/SaveData.h"
#include "savedata/SaveDataSoundVolumes.h"

#include "sound/BgmManager.h"
#include "sound/SoundAssets.h"

#include "engine/services/MemoryPreferenceStore.h"

#include "SaveDataWorld.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the memory store exists by the
    // time Install receives it. Declaring _previous above store would hand over a pointer that is
    // not yet constructed.
    SettingsTest() : _previous(engine::PreferenceStore::Install(store)) { }
    ~SettingsTest() override { engine::PreferenceStore::Install(_previous); }

    std::shared_ptr<engine::MemoryPreferenceStore> store = std::make_shared<engine::MemoryPreferenceStore>();

private:
    std::shared_ptr<engine::PreferenceStore> _previous;
};

TEST_F(SettingsTest, AnEmptyStoreGivesTheDefaults)
{
    EXPECT_EQ(SaveData::BgmVolume(), 0.6f);
    EXPECT_EQ(SaveData::SeVolume(), 0.25f);
    EXPECT_EQ(SaveData::TypeSpeed(), 0.5f);
    EXPECT_EQ(SaveData::TextSpeed(), 0.5f);
    EXPECT_EQ(SaveData::NextReadStoryId(), 0);
    // The default speed of 0.5 lies halfway, so the delays do too: 40 ms between 70 and 10, and 4
    // s between 7 and 1.
    EXPECT_EQ(SaveData::TypeSpeedMilliSec(), 40);
    EXPECT_EQ(SaveData::TextSpeedSec(), 4.0f);
}

struct SpeedCase {
    float speed;
    int32_t milliSec;
    float seconds;
};

void PrintTo(const SpeedCase& c, std::ostream* out)
{
    *out << "speed " << c.speed;
}

class SpeedTest : public SettingsTest, public ::testing::WithParamInterface<SpeedCase> { };

// In single precision: 0.1 gives 64 ms, where the same sum in double gives 63.
TEST_P(SpeedTest, DelaysFollowTheSpeedsInSinglePrecision)
{
    SaveData::SetTypeSpeed(GetParam().speed);
    SaveData::SetTextSpeed(GetParam().speed);
    EXPECT_EQ(SaveData::TypeSpeedMilliSec(), GetParam().milliSec);
    EXPECT_EQ(SaveData::TextSpeedSec(), GetParam().seconds);
}

// Both delays fall in a straight line as the speed rises. At 0.7 the typing delay is 0.3 * 60 + 10
// = 28 ms and the text delay is about 0.3 * 6 + 1 = 2.8 s. The seconds are spelled as float
// expressions because EXPECT_EQ compares them exactly.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTest,
    ::testing::Values(SpeedCase {1.0f, 10, 1.0f}, SpeedCase {0.5f, 40, 4.0f}, SpeedCase {0.0f, 70, 7.0f},
        SpeedCase {0.1f, 64, (1.0f - 0.1f) * 6.0f + 1.0f}, SpeedCase {0.7f, 28, (1.0f - 0.7f) * 6.0f + 1.0f}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return "Index" + std::to_string(info.index); });

TEST_F(SettingsTest, EveryWriteIsStoredAndSavedAtOnce)
{
    SaveData::SetSeVolume(0.75f);
    EXPECT_EQ(store->SaveCount(), 1);
    SaveData::SetTypeSpeed(0.2f);
    SaveData::SetTextSpeed(0.3f);
    SaveData::SetNextReadStoryIdSetting(12);
    // One save for each setter: the first made 1, and the three since then bring it to 4.
    EXPECT_EQ(store->SaveCount(), 4);
    EXPECT_EQ(std::get<float>(store->SavedValues().at("SeVolume")), 0.75f);
    EXPECT_EQ(std::get<int32_t>(store->SavedValues().at("NextReadStoryId")), 12);
    EXPECT_EQ(SaveData::SeVolume(), 0.75f);
}

// Before the music manager exists (the title's load makes it), a volume change is kept.
TEST_F(SettingsTest, TheMusicVolumeIsStoredAndSavedWithoutAMusicManager)
{
    ASSERT_EQ(BgmManager::Instance(), nullptr);
    SaveData::SetBgmVolume(0.3f);
    EXPECT_EQ(store->SaveCount(), 1);
    EXPECT_EQ(std::get<float>(store->SavedValues().at("BgmVolume")), 0.3f);
    EXPECT_EQ(SaveData::BgmVolume(), 0.3f);
}

TEST(SaveDataSoundVolumesTest, TheMusicVolumeReachesTheManagerAtOnceAndSoundsUseTheStoredVolume)
{
    testing::SaveDataWorld w;
    SaveDataSoundVolumes::Install();
    EXPECT_EQ(ISoundVolumes::Current().SeVolume(), std::nullopt) << "no save data yet";
    SoundAssets::Register(*w.world.templates);
    auto made = BgmManager::InitializeAsync(w.world.App()->ResourceLoader());
    w.Await(std::move(made));
    ASSERT_NE(BgmManager::Instance(), nullptr);
    EXPECT_FLOAT_EQ(BgmManager::Instance()->CurrentVolumeRate(), 0.6f) << "started from the stored volume";
    SaveData::SetBgmVolume(0.25f);
    EXPECT_FLOAT_EQ(BgmManager::Instance()->CurrentVolumeRate(), 0.25f);
    // Written while there is still no save data; the value must be found once SetInstance has
    // supplied some.
    SaveData::SetSeVolume(0.5f);
    SaveData::SetInstance(w.LoadServerForm(testing::SaveDataWorld::Title({})));
    EXPECT_EQ(ISoundVolumes::Current().SeVolume(), 0.5f);
    EXPECT_EQ(ISoundVolumes::Current().BgmVolume(), 0.25f);
    // Takes out the volumes installed above, so that they do not stay behind for later tests.
    ISoundVolumes::Install(nullptr);
}

} // namespace
} // namespace ostrel
