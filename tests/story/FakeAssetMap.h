#pragma once

#include "framework/IAssetMap.h"

#include <map>
#include <memory>
#include <string>

namespace ostrel::testing {

// Assets handed to the views as a loaded asset map would.
class FakeAssetMap final : public IAssetMap {
public:
    std::shared_ptr<const engine::Asset> FindAsset(const std::string& path) const override
    {
        auto found = assets.find(path);
        return found == assets.end() ? nullptr : found->second;
    }

    std::map<std::string, std::shared_ptr<const engine::Asset>> assets;
};

} // namespace ostrel::testing
