#pragma once

#include "engine/assets/Asset.h"

#include <string>

namespace ostrel {

// The declaring side of a screen's asset map: views, records and paragraphs list here what
// they will need before the screen loads it all at once.
class IAssetRequestHandler {
public:
    virtual ~IAssetRequestHandler() = default;

    // Nothing happens for an address that is already loading or loaded.
    virtual void RequireAsset(engine::AssetKind kind, const std::string& address) = 0;

    template <class T> void RequireAsset(const std::string& address) { RequireAsset(T::StaticKind, address); }
};

} // namespace ostrel
