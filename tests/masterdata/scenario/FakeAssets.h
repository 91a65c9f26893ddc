/*
 * Stands in for the asset system in tests: one class logs what is requested, the other serves
 * assets a test has put in its map.
 */
#pragma once

#include "framework/IAssetMap.h"
#include "framework/IAssetRequestHandler.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::testing {

// Records the requests in order.
class RecordingRequestHandler final : public IAssetRequestHandler {
public:
    using IAssetRequestHandler::RequireAsset;
    // Overriding one overload hides the base's others, hence the using declaration above.
    void RequireAsset(engine::AssetKind kind, const std::string& address) override
    {
        requests.emplace_back(kind, address);
    }
    std::vector<std::pair<engine::AssetKind, std::string>> requests;
};

class FakeAssetMap final : public IAssetMap {
public:
    std::shared_ptr<const engine::Asset> FindAsset(const std::string& address) const override
    {
        // Counted before the search, so misses count as well; mutable because the method is const.
        ++lookUps;
        const auto found = assets.find(address);
        return found == assets.end() ? nullptr : found->second;
    }
    std::map<std::string, std::shared_ptr<const engine::Asset>> assets;
    mutable int lookUps = 0;
};

} // namespace ostrel::testing
