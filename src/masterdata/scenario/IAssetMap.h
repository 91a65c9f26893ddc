#pragma once

#include "engine/assets/Asset.h"

#include <memory>
#include <string>

namespace ostrel {

// The reading side of a screen's asset map: assets already loaded, by address.
class IAssetMap {
public:
    virtual ~IAssetMap() = default;

    // The loaded asset of that kind at the address, or null; never throws for a missing one.
    virtual std::shared_ptr<const engine::Asset> FindAsset(
        engine::AssetKind kind, const std::string& address) const = 0;

    template <class T> std::shared_ptr<const T> GetAsset(const std::string& address) const
    {
        return std::dynamic_pointer_cast<const T>(FindAsset(T::StaticKind, address));
    }

    template <class T> bool TryGetAsset(const std::string& address, std::shared_ptr<const T>& asset) const
    {
        asset = GetAsset<T>(address);
        return asset != nullptr;
    }
};

} // namespace ostrel
