#pragma once

#include "engine/assets/AssetProvider.h"
#include "engine/assets/Texture2D.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Assets as files under a root directory: the address plus the kind's extension, for
// example "Images/Character/full/x" as a Sprite is "<root>/Images/Character/full/x.png".
// Files are read on the main thread when the load starts.
class ContentDirectoryProvider final : public AssetProvider {
public:
    using ImageDecoder = std::function<Texture2D(std::vector<uint8_t> encoded)>;

    explicit ContentDirectoryProvider(std::filesystem::path root);

    // Extensions tried in order; an empty one means the address names the file as it is.
    static std::span<const std::string_view> Extensions(AssetKind kind);

    // Decodes pictures to pixels; without one, a texture keeps only its size and bytes.
    void SetImageDecoder(ImageDecoder decoder) { _imageDecoder = std::move(decoder); }
    // The regular file holding the asset, or nothing; an invalid address finds nothing.
    std::optional<std::filesystem::path> FindFile(const std::string& address, AssetKind kind) const;

    bool Contains(const std::string& address, AssetKind kind) const override;
    Task<std::shared_ptr<Asset>> LoadAsync(const std::string& address, AssetKind kind) override;

private:
    std::shared_ptr<Asset> Read(const std::string& address, AssetKind kind) const;
    Texture2D DecodeImage(std::vector<uint8_t> encoded) const;

    std::filesystem::path _root;
    ImageDecoder _imageDecoder;
};

} // namespace engine
