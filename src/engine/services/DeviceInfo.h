#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

// What the device says about itself. The process-wide instance is a LocalDeviceInfo until
// another is installed.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;

    // The hardware model, such as "ThinkPad X1".
    virtual std::string DeviceModel() const = 0;
    // The operating system with its version, such as "Linux 6.1.0".
    virtual std::string OperatingSystem() const = 0;
    // An id of this device for this application: stable across restarts, and not the
    // machine's own id, which other programs could match it against.
    virtual std::string DeviceUniqueIdentifier() const = 0;
    // The battery's charge from 0 to 1, read now; -1 where there is no battery to tell.
    virtual float BatteryLevel() const = 0;
    // The Android API level of the system; none off Android.
    virtual std::optional<int> AndroidApiLevel() const { return std::nullopt; }

    // Shared, so that an install meanwhile leaves the caller a live instance.
    static std::shared_ptr<DeviceInfo> Current();
    // Installs an instance and returns the previous one, so a test can put it back.
    static std::shared_ptr<DeviceInfo> Install(std::shared_ptr<DeviceInfo> info);
};

} // namespace engine
