#pragma once

#include <string>

namespace ostrel {

// The settings dialog's arithmetic, in single precision as the sliders hold it: a product
// taken in double would floor 0.29 to 28%.
class SystemSettingValues {
public:
    // The name of a 0..1 speed, in five steps from "ゆっくり" to "MAX".
    static std::string GetSpeedText(float value);
    // A speed slider's value snapped to the nearest of 0, 0.25, 0.5, 0.75 and 1.
    static float StepByStepSliderValue(float value);
    // "{0}%" with the floor of value x 100.
    static std::string VolumeLabel(float value);
    // A volume toggle shows on above this.
    static bool IsSoundOn(float value) { return value > 0.00001f; }
    // The volume an on/off toggle stores: off when the slider is above 0, else half.
    static float ToggledVolume(float sliderValue) { return sliderValue > 0.0f ? 0.0f : 0.5f; }
};

} // namespace ostrel
