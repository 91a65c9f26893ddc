/*
 * Checks the arithmetic behind the system settings with tables of values, without opening a
 * dialog: snapping a speed to quarters and naming it, labelling a volume, and switching sound on
 * and off. Each table row becomes a test of its own, named by its first field. Values just below
 * and at a bound stand side by side, so a shifted bound fails by name.
 */
#include "support/SystemSettingValues.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

struct SpeedCase {
    const char* name;
    float value;
    float snapped;
    const char* text;
};

class SpeedTest : public ::testing::TestWithParam<SpeedCase> { };

TEST_P(SpeedTest, SnapsToQuartersAndNamesTheStep)
{
    const float snapped = SystemSettingValues::StepByStepSliderValue(GetParam().value);
    // Exact comparison works because quarters have exact float representations.
    EXPECT_EQ(snapped, GetParam().snapped);
    EXPECT_EQ(SystemSettingValues::GetSpeedText(GetParam().value), GetParam().text);
    // The label shown after snapping names the same step.
    EXPECT_EQ(SystemSettingValues::GetSpeedText(snapped), GetParam().text);
}

// The bounds lie midway between quarters and belong to the upper step: 0.1249 snaps to 0, 0.125 to
// 0.25.
INSTANTIATE_TEST_SUITE_P(Values, SpeedTest,
    ::testing::Values(SpeedCase {"Zero", 0.0f, 0.0f, "ゆっくり"},
        SpeedCase {"BelowFirstBound", 0.1249f, 0.0f, "ゆっくり"}, SpeedCase {"FirstBound", 0.125f, 0.25f, "普通"},
        SpeedCase {"PointThree", 0.3f, 0.25f, "普通"}, SpeedCase {"SecondBound", 0.375f, 0.5f, "やや速い"},
        SpeedCase {"ThirdBound", 0.625f, 0.75f, "速い"}, SpeedCase {"BelowLastBound", 0.8749f, 0.75f, "速い"},
        SpeedCase {"LastBound", 0.875f, 1.0f, "MAX"}, SpeedCase {"PointNine", 0.9f, 1.0f, "MAX"},
        SpeedCase {"One", 1.0f, 1.0f, "MAX"}),
    [](const auto& info) { return std::string(info.param.name); });

struct VolumeCase {
    const char* name;
    float value;
    const char* label;
    bool on;
};

class VolumeTest : public ::testing::TestWithParam<VolumeCase> { };

TEST_P(VolumeTest, LabelFloorsInSinglePrecision)
{
    EXPECT_EQ(SystemSettingValues::VolumeLabel(GetParam().value), GetParam().label);
    // The threshold lies between 0.00001 and 0.00002, so sound can be on while the label still
    // says 0%.
    EXPECT_EQ(SystemSettingValues::IsSoundOn(GetParam().value), GetParam().on);
}

// 0.29 and 0.57 times 100 fall just below the whole number in double precision.
INSTANTIATE_TEST_SUITE_P(Values, VolumeTest,
    ::testing::Values(VolumeCase {"Silent", 0.0f, "0%", false}, VolumeCase {"BelowThreshold", 0.00001f, "0%", false},
        VolumeCase {"AboveThreshold", 0.00002f, "0%", true}, VolumeCase {"Quarter", 0.25f, "25%", true},
        VolumeCase {"PointTwoNine", 0.29f, "29%", true}, VolumeCase {"PointFiveSeven", 0.57f, "57%", true},
        VolumeCase {"PointSix", 0.6f, "60%", true}, VolumeCase {"AlmostOne", 0.999f, "99%", true},
        VolumeCase {"Full", 1.0f, "100%", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VolumeTest, ToggleTurnsOffAnAudibleVolumeAndOnASilentOneAtHalf)
{
    EXPECT_EQ(SystemSettingValues::ToggledVolume(0.0f), 0.5f);
    // IsSoundOn calls this volume off, yet toggling takes it to 0 and not to one half: the two do
    // not share a threshold.
    EXPECT_EQ(SystemSettingValues::ToggledVolume(0.00001f), 0.0f);
    EXPECT_EQ(SystemSettingValues::ToggledVolume(0.8f), 0.0f);
}

} // namespace
} // namespace ostrel
