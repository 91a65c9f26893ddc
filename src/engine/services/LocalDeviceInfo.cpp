#include "engine/services/LocalDeviceInfo.h"

#include "engine/serial/Guid.h"
#include "engine/serial/Sha256.h"

#include <fstream>
#include <sys/utsname.h>

namespace engine {
namespace {

std::string FirstLine(const char* path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

LocalDeviceInfo::LocalDeviceInfo()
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

} // namespace engine
