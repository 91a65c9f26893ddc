#pragma once

#include "engine/assets/AssetProvider.h"
#include "engine/assets/Texture2D.h"
#include "engine/io/OpenBeneath.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Assets as files under a root directory: the address plus the kind's extension, for
// example "Images/Character/full/x" as a Sprite is "<root>/Images/Character/full/x.png".
// Files are read on the main thread when the load starts. Links inside the directory are
// followed as long as they stay inside it; an address whose file lies outside is refused.
class ContentDirectoryProvider final : public AssetProvider {
public:
    using ImageDecoder = std::function<Texture2D(std::vector<uint8_t> encoded)>;

    // A file larger than this is refused before it is read; the largest assets are videos.
    static constexpr size_t MaxFileBytes = size_t(1) << 30;

    explicit ContentDirectoryProvider(std::filesystem::path root, BeneathCheck check = BeneathCheck::Kernel);

    // Extensions tried in order; an empty one means the address names the file as it is.
    static std::span<const std::string_view> Extensions(AssetKind kind);

    // Decodes pictures to pixels; without one, a texture keeps only its size and bytes.
    void SetImageDecoder(ImageDecoder decoder) { _imageDecoder = std::move(decoder); }

    bool Contains(const std::string& address, AssetKind kind) const override;
    Task<std::shared_ptr<Asset>> LoadAsync(FrameLoop& loop, const std::string& address, AssetKind kind) override;

private:
    struct Found {
        BeneathFile file;
        std::string name;
    };

    // The first of the kind's files for the address that is there; an invalid address
    // finds nothing.
    Found Find(const std::string& address, AssetKind kind) const;
    std::shared_ptr<Asset> Read(const std::string& address, AssetKind kind) const;
    Texture2D DecodeImage(std::vector<uint8_t> encoded) const;

    std::filesystem::path _root;
    BeneathCheck _check;
    ImageDecoder _imageDecoder;
};

} // namespace engine
