#pragma once

#include <algorithm>

namespace engine {

// One setting of a volume component. A volume changes the stack's value only where its
// parameter is overridden; blending moves the stack's value towards it by the volume's weight.
class VolumeParameter {
public:
    virtual ~VolumeParameter() = default;

    bool OverrideState() const { return _overrideState; }
    void SetOverrideState(bool state) { _overrideState = state; }

    // Moves this value towards `to` (a parameter of the same kind) by t in 0..1.
    virtual void BlendTowards(const VolumeParameter& to, float t) = 0;
    virtual void ResetToDefault() = 0;

private:
    bool _overrideState = false;
};

// A whole number kept within [min, max].
class ClampedIntParameter final : public VolumeParameter {
public:
    ClampedIntParameter(int defaultValue, int min, int max)
        : _default(std::clamp(defaultValue, min, max)), _value(_default), _min(min), _max(max)
    {
    }

    int Value() const { return _value; }
    void SetValue(int value) { _value = std::clamp(value, _min, _max); }
    // Sets the value and marks it overridden, as a profile's author does.
    void Override(int value)
    {
        SetValue(value);
        SetOverrideState(true);
    }
    int Min() const { return _min; }
    int Max() const { return _max; }

    void BlendTowards(const VolumeParameter& to, float t) override
    {
        const int target = static_cast<const ClampedIntParameter&>(to)._value;
        SetValue(static_cast<int>(static_cast<float>(_value) + static_cast<float>(target - _value) * t));
    }
    void ResetToDefault() override { _value = _default; }

private:
    int _default;
    int _value;
    int _min;
    int _max;
};

} // namespace engine
