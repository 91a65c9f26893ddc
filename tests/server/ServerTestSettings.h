#pragma once

#include "framework/BuildSettings.h"

#include <map>
#include <memory>
#include <string>

namespace ostrel::testing {

// The shipped build settings with some keys replaced, installed for the life of the object.
class ServerTestSettings {
public:
    explicit ServerTestSettings(const std::map<std::string, std::string>& overrides = {})
    {
        BuildSettings settings = BuildSettings::Load(OSTREL_SETTINGS_FILE);
        for (const auto& [key, value] : overrides)
            settings.Override(key, value);
        _previous = BuildSettings::Install(std::make_shared<const BuildSettings>(std::move(settings)));
    }
    ~ServerTestSettings() { BuildSettings::Install(_previous); }
    ServerTestSettings(const ServerTestSettings&) = delete;
    ServerTestSettings& operator=(const ServerTestSettings&) = delete;

private:
    std::shared_ptr<const BuildSettings> _previous;
};

} // namespace ostrel::testing
