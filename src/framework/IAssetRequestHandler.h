#pragma once

#include "engine/assets/Asset.h"

#include <string>

namespace ostrel {

// The declaring side of a screen's asset map: views, records and paragraphs list here what
// they will need before the screen waits for it all at once.
class IAssetRequestHandler {
public:
    virtual ~IAssetRequestHandler() = default;

    // Nothing happens for an address that is already loading or loaded.
    virtual void RequireAsset(engine::AssetKind kind, const std::string& path) = 0;

    template <class T> void RequireAsset(const std::string& path) { RequireAsset(T::StaticKind, path); }
};

} // namespace ostrel
