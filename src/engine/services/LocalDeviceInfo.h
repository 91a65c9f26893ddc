#pragma once

#include "engine/services/DeviceInfo.h"

#include <filesystem>
#include <string>

namespace engine {

// This machine: the firmware's product name, uname, a hash of the machine id, and the first
// battery the kernel lists under the power-supply folder.
class LocalDeviceInfo final : public DeviceInfo {
public:
    explicit LocalDeviceInfo(std::filesystem::path powerSupplyFolder = "/sys/class/power_supply");

    std::string DeviceModel() const override { return _model; }
    std::string OperatingSystem() const override { return _operatingSystem; }
    std::string DeviceUniqueIdentifier() const override { return _deviceId; }
    float BatteryLevel() const override;

private:
    std::string _model;
    std::string _operatingSystem;
    std::string _deviceId;
    std::filesystem::path _powerSupplyFolder;
};

} // namespace engine
