/*
 * Finds an asset's file under the root by trying the extensions of its kind, reads it whole and
 * builds the asset from the bytes. Contains and Read both go through Find, which returns the
 * opened file along with the name that matched, so Read uses the very file that was checked.
 * LoadAsync does all its work before returning and hands back a finished task, with a failure
 * carried in the task instead of thrown at the caller.
 */
#include "engine/assets/ContentDirectoryProvider.h"

#include "engine/assets/AssetAddress.h"
#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/VideoClip.h"
#include "engine/io/ReadWholeFile.h"

#include <array>

namespace engine {

namespace {

// The order decides which file wins: for the text address "a", "a.bytes" is tried before "a".
constexpr std::array<std::string_view, 2> TextExtensions = {".bytes", ""};
constexpr std::array<std::string_view, 1> ImageExtensions = {".png"};
constexpr std::array<std::string_view, 2> AudioExtensions = {".wav", ".ogg"};
constexpr std::array<std::string_view, 2> VideoExtensions = {".mp4", ".webm"};

} // namespace

ContentDirectoryProvider::ContentDirectoryProvider(std::filesystem::path root, BeneathCheck check)
    : _root(std::move(root)), _check(check)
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
        // With no extensions Find has nothing to try, so Contains is false for this kind.
        return {};
    }
    return {};
}

ContentDirectoryProvider::Found ContentDirectoryProvider::Find(const std::string& address, AssetKind kind) const
{
    // Checked here as well, so that the provider is safe on its own.
    if (!AssetAddress::IsValid(address))
        return {};
    for (std::string_view extension : Extensions(kind)) {
        std::string name = address + std::string(extension);
        BeneathFile file = OpenFileBeneath(_root, name, _check);
        // An escaping file ends the search too: if "x.wav" leads outside the root, "x.ogg" is not
        // tried and the load reports the escape.
        if (file.status != BeneathFile::Status::Missing)
            return {std::move(file), std::move(name)};
    }
    return {};
}

bool ContentDirectoryProvider::Contains(const std::string& address, AssetKind kind) const
{
    // An escaping address counts as held, so that its load fails saying why.
    return Find(address, kind).file.status != BeneathFile::Status::Missing;
}

Task<std::shared_ptr<Asset>> ContentDirectoryProvider::LoadAsync(FrameLoop&, const std::string& address, AssetKind kind)
{
    try {
        return Task<std::shared_ptr<Asset>>::FromResult(Read(address, kind));
    } catch (...) {
        return Task<std::shared_ptr<Asset>>::FromException(std::current_exception());
    }
}

std::shared_ptr<Asset> ContentDirectoryProvider::Read(const std::string& address, AssetKind kind) const
{
    // Searched afresh, since the file may have gone since Contains was asked; that is why a
    // missing file is handled here as well.
    Found found = Find(address, kind);
    if (found.file.status == BeneathFile::Status::Missing)
        throw AssetLoadException(
            address, std::string("no ") + AssetKindName(kind) + " file for " + AssetAddress::Quote(address));
    if (found.file.status == BeneathFile::Status::Escapes)
        throw AssetLoadException(address,
            "the address " + AssetAddress::Quote(address) + " leads out of the content directory through a link");
    std::vector<uint8_t> bytes = ReadWholeFile(found.file.file, _root / found.name, MaxFileBytes);
    switch (kind) {
    case AssetKind::Text:
        return std::make_shared<TextAsset>(std::move(bytes));
    case AssetKind::Texture:
        return std::make_shared<Texture2D>(DecodeImage(std::move(bytes)));
    case AssetKind::Sprite:
        // The sprite gets a texture of its own, so loading one address both as a texture and as a
        // sprite decodes the picture twice.
        return std::make_shared<Sprite>(std::make_shared<Texture2D>(DecodeImage(std::move(bytes))));
    case AssetKind::Audio:
        // The extension that Find matched picks the decoder; for audio it is either ".wav" or
        // ".ogg".
        if (found.name.ends_with(".wav"))
            return std::make_shared<AudioClip>(AudioClip::FromWav(bytes));
        return std::make_shared<AudioClip>(AudioClip::FromOgg(bytes));
    case AssetKind::Video:
        return std::make_shared<VideoClip>(std::move(bytes));
    // Leaves the switch for the throw below, which also covers a kind without a case.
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
