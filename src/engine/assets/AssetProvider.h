#pragma once

#include "engine/assets/Asset.h"
#include "engine/async/Task.h"
#include "engine/core/FrameLoop.h"

#include <memory>
#include <string>

namespace engine {

// A source of assets for the asset system. Addresses reaching a provider are already valid
// (AssetAddress). Calls come from the main thread.
class AssetProvider {
public:
    virtual ~AssetProvider() = default;

    // Whether the provider holds an asset of the kind at the address; asked before a load.
    virtual bool Contains(const std::string& address, AssetKind kind) const = 0;
    // May complete at once: the asset system delivers the result on a later frame anyway.
    // The loop is the asset system's, the one any frame wait of the load belongs to.
    virtual Task<std::shared_ptr<Asset>> LoadAsync(FrameLoop& loop, const std::string& address, AssetKind kind) = 0;
};

} // namespace engine
