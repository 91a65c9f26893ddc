#pragma once

#include "engine/assets/Asset.h"

#include <memory>
#include <string>

namespace ostrel {

// The reading side of a screen's asset map: the assets already loaded, by address.
class IAssetMap {
public:
    virtual ~IAssetMap() = default;

    // The loaded asset at the address, or null; never throws for a missing one.
    virtual std::shared_ptr<const engine::Asset> FindAsset(const std::string& path) const = 0;

    // Null as well when the asset at the address is of another class.
    template <class T> std::shared_ptr<const T> GetAsset(const std::string& path) const
    {
        return std::dynamic_pointer_cast<const T>(FindAsset(path));
    }

    template <class T> bool TryGetAsset(const std::string& path, std::shared_ptr<const T>& asset) const
    {
        asset = GetAsset<T>(path);
        return asset != nullptr;
    }
};

} // namespace ostrel
