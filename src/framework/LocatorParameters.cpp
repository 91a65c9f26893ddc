/*
 * Fills the parameter map through one insertion path, which rejects repeated keys.
 */
#include "framework/LocatorParameters.h"

namespace ostrel {

LocatorParameters::LocatorParameters(std::initializer_list<std::pair<std::string, std::any>> entries)
{
    for (const auto& [key, value] : entries)
        AddValue(key, value);
}

void LocatorParameters::AddValue(const std::string& key, std::any value)
{
    // Get matches exact types, so text left as const char* would be missed by Get<std::string>.
    if (const auto* text = std::any_cast<const char*>(&value))
        value = std::string(*text);
    if (!_parameters.emplace(key, std::move(value)).second)
        throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
}

} // namespace ostrel
