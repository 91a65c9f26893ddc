/*
 * Turns slider values into step names, steps and percent labels, without any state.
 */
#include "support/SystemSettingValues.h"

#include <cmath>

namespace ostrel {

std::string SystemSettingValues::GetSpeedText(float value)
{
    if (value < 0.125f)
        return "ゆっくり";
    if (value < 0.375f)
        return "普通";
    if (value < 0.625f)
        return "やや速い";
    if (value < 0.875f)
        return "速い";
    return "MAX";
}

// Each threshold is the midpoint of two steps: 0.3 gives 0.25, while exactly 0.375 goes up to 0.5.
float SystemSettingValues::StepByStepSliderValue(float value)
{
    if (value < 0.125f)
        return 0.0f;
    if (value < 0.375f)
        return 0.25f;
    if (value < 0.625f)
        return 0.5f;
    if (value < 0.875f)
        return 0.75f;
    return 1.0f;
}

// 0.005 gives "0%", though IsSoundOn counts it as on.
std::string SystemSettingValues::VolumeLabel(float value)
{
    const float percent = value * 100.0f;
    return std::to_string(static_cast<int>(std::floor(percent))) + "%";
}

} // namespace ostrel
