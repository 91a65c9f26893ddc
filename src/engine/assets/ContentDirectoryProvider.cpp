#include "engine/assets/ContentDirectoryProvider.h"

#include "engine/assets/AssetAddress.h"
#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/VideoClip.h"

#include <array>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr std::array<std::string_view, 2> TextExtensions = {".bytes", ""};
constexpr std::array<std::string_view, 1> ImageExtensions = {".png"};
constexpr std::array<std::string_view, 2> AudioExtensions = {".wav", ".ogg"};
constexpr std::array<std::string_view, 2> VideoExtensions = {".mp4", ".webm"};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot open " + path.string());
    std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad())
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

} // namespace

ContentDirectoryProvider::ContentDirectoryProvider(std::filesystem::path root) : _root(std::move(root))
{
}

std::span<const std::string_view> ContentDirectoryProvider::Extensions(AssetKind kind)
{
    switch (kind) {
    case AssetKind::Text:
        return TextExtensions;
    case AssetKind::Texture:
    case AssetKind::Sprite:
        return ImageExtensions;
    case AssetKind::Audio:
        return AudioExtensions;
    case AssetKind::Video:
        return VideoExtensions;
    case AssetKind::Template:
        return {};
    }
    return {};
}

std::optional<std::filesystem::path> ContentDirectoryProvider::FindFile(
    const std::string& address, AssetKind kind) const
{
    // Checked here as well, so that the provider is safe on its own.
    if (!AssetAddress::IsValid(address))
        return std::nullopt;
    for (std::string_view extension : Extensions(kind)) {
        std::filesystem::path path = _root / (address + std::string(extension));
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return std::nullopt;
}

bool ContentDirectoryProvider::Contains(const std::string& address, AssetKind kind) const
{
    return FindFile(address, kind).has_value();
}

Task<std::shared_ptr<Asset>> ContentDirectoryProvider::LoadAsync(const std::string& address, AssetKind kind)
{
    try {
        return Task<std::shared_ptr<Asset>>::FromResult(Read(address, kind));
    } catch (...) {
        return Task<std::shared_ptr<Asset>>::FromException(std::current_exception());
    }
}

std::shared_ptr<Asset> ContentDirectoryProvider::Read(const std::string& address, AssetKind kind) const
{
    auto path = FindFile(address, kind);
    if (!path)
        throw AssetLoadException(
            address, std::string("no ") + AssetKindName(kind) + " file for " + AssetAddress::Quote(address));
    std::vector<uint8_t> bytes = ReadFile(*path);
    switch (kind) {
    case AssetKind::Text:
        return std::make_shared<TextAsset>(std::move(bytes));
    case AssetKind::Texture:
        return std::make_shared<Texture2D>(DecodeImage(std::move(bytes)));
    case AssetKind::Sprite:
        return std::make_shared<Sprite>(std::make_shared<Texture2D>(DecodeImage(std::move(bytes))));
    case AssetKind::Audio:
        if (path->extension() == ".wav")
            return std::make_shared<AudioClip>(AudioClip::FromWav(std::move(bytes)));
        return std::make_shared<AudioClip>(AudioClip::FromOgg(std::move(bytes)));
    case AssetKind::Video:
        return std::make_shared<VideoClip>(std::move(bytes));
    case AssetKind::Template:
        break;
    }
    throw AssetLoadException(address, std::string("a content directory holds no ") + AssetKindName(kind));
}

Texture2D ContentDirectoryProvider::DecodeImage(std::vector<uint8_t> encoded) const
{
    return _imageDecoder ? _imageDecoder(std::move(encoded)) : Texture2D::FromPng(std::move(encoded));
}

} // namespace engine
