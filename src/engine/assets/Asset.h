#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What a load asks for. The content directory picks the file extension by kind, and one
// address can hold assets of several kinds (a picture as Sprite and as Texture2D).
enum class AssetKind : uint8_t { Text, Texture, Sprite, Audio, Video, Template };

const char* AssetKindName(AssetKind kind);

// Base of every loaded asset, so that owners of mixed assets (a screen's asset map) can
// hold them together and check the kind they expect.
class Asset {
public:
    virtual ~Asset() = default;

    virtual AssetKind Kind() const = 0;
    // The address it was loaded from; empty for an asset made in code.
    const std::string& Address() const { return _address; }
    void SetAddress(std::string address) { _address = std::move(address); }

protected:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;

private:
    std::string _address;
};

} // namespace engine
