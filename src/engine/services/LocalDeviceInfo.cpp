/*
 * Reads the machine's identity once, at construction, and keeps the strings for the getters, while
 * the battery is read afresh from the power-supply folder at each call. Both paths go through
 * FirstLine, which gives an empty string for a file that cannot be opened, so such a file leads to
 * a fallback value.
 */
#include "engine/services/LocalDeviceInfo.h"

#include "engine/serial/Guid.h"
#include "engine/serial/Sha256.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sys/utsname.h>
#include <vector>

namespace engine {
namespace {

std::string FirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

LocalDeviceInfo::LocalDeviceInfo(std::filesystem::path powerSupplyFolder)
    : _powerSupplyFolder(std::move(powerSupplyFolder))
{
    _model = FirstLine("/sys/class/dmi/id/product_name");
    if (_model.empty())
        _model = "Linux";
    utsname name {};
    _operatingSystem = ::uname(&name) == 0 ? std::string(name.sysname) + " " + name.release : "Linux";
    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty())
        machineId = FirstLine("/var/lib/dbus/machine-id");
    // Without a machine id the device still gets an id, for this run only.
    _deviceId
        = serial::Sha256::HexDigest("ostrel device id:" + (machineId.empty() ? serial::Guid::NewGuid() : machineId))
              .substr(0, 32);
}

float LocalDeviceInfo::BatteryLevel() const
{
    std::error_code error;
    std::vector<std::filesystem::path> supplies;
    // With the error code, a folder that cannot be opened yields no entries, and the result is
    // then -1.
    for (const auto& entry : std::filesystem::directory_iterator(_powerSupplyFolder, error))
        supplies.push_back(entry.path());
    // Directory order is unspecified; sorting makes the choice between several batteries
    // repeatable.
    std::sort(supplies.begin(), supplies.end());
    for (const auto& supply : supplies) {
        if (FirstLine(supply / "type") != "Battery")
            continue;
        std::string capacity = FirstLine(supply / "capacity");
        int percent = -1;
        auto [end, fault] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), percent);
        // The whole text must be a number from 0 to 100: "47" gives 0.47, while an empty text or
        // "47%" moves on to the next supply.
        if (fault == std::errc() && end == capacity.data() + capacity.size() && percent >= 0 && percent <= 100)
            return float(percent) / 100.0f;
    }
    return -1.0f;
}

} // namespace engine
