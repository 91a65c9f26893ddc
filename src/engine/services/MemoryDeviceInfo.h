/*
 * Answers device queries straight from public fields, so a test can assign a field at any time and
 * the next call returns the new value; androidApiLevel is empty until set, and nothing checks the
 * values for range.
 */
#pragma once

#include "engine/services/DeviceInfo.h"

#include <string>

namespace engine {

// Fixed answers for tests.
class MemoryDeviceInfo final : public DeviceInfo {
public:
    std::string model = "Test Device";
    std::string operatingSystem = "Test OS 1.0";
    std::string deviceId = "0123456789abcdef0123456789abcdef";
    float batteryLevel = 1.0f;
    std::optional<int> androidApiLevel;

    std::string DeviceModel() const override { return model; }
    std::string OperatingSystem() const override { return operatingSystem; }
    std::string DeviceUniqueIdentifier() const override { return deviceId; }
    float BatteryLevel() const override { return batteryLevel; }
    std::optional<int> AndroidApiLevel() const override { return androidApiLevel; }
};

} // namespace engine
