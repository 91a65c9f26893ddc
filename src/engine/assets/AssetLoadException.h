#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A load that failed; the message names the address so the failure can be traced.
class AssetLoadException : public std::runtime_error {
public:
    AssetLoadException(std::string address, const std::string& message)
        : std::runtime_error(message), _address(std::move(address))
    {
    }

    const std::string& Address() const { return _address; }

private:
    std::string _address;
};

} // namespace engine
