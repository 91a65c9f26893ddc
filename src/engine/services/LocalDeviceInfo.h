#pragma once

#include "engine/services/DeviceInfo.h"

#include <string>

namespace engine {

// This machine: the firmware's product name, uname, and a hash of the machine id.
class LocalDeviceInfo final : public DeviceInfo {
public:
    LocalDeviceInfo();

    std::string DeviceModel() const override { return _model; }
    std::string OperatingSystem() const override { return _operatingSystem; }
    std::string DeviceUniqueIdentifier() const override { return _deviceId; }

private:
    std::string _model;
    std::string _operatingSystem;
    std::string _deviceId;
};

} // namespace engine
