#include "engine/services/LocalDeviceInfo.h"

#include "engine/serial/Guid.h"

#include <openssl/evp.h>

#include <array>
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

std::string HexSha256(const std::string& text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    // 128 bits are plenty for an id.
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        out.push_back(Hex[digest[i] >> 4]);
        out.push_back(Hex[digest[i] & 0x0f]);
    }
    return out;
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
    _deviceId = HexSha256("ostrel device id:" + (machineId.empty() ? serial::Guid::NewGuid() : machineId));
}

} // namespace engine
