/*
 * Keeps one SDL texture per picture, keyed by the picture's address, with a weak reference to tell
 * whether that picture still lives. Both Get overloads consult Find, create a texture when there
 * is none, and record it through Store. Ordinary pictures are uploaded once, while render textures
 * have their pixels copied again at every Get. Entries of dead pictures go when Purge runs or when
 * Find meets their address again.
 */
#include "engine/render/TextureCache.h"

#include "engine/assets/Texture2D.h"
#include "engine/log/Log.h"
#include "engine/serial/Png.h"
#include "engine/ui/RenderTexture.h"

#include <SDL2/SDL.h>

#include <exception>
#include <string>

namespace engine {

namespace {

SDL_Texture* Upload(SDL_Renderer* renderer, int width, int height, const uint8_t* pixels, int access)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, width, height);
    if (!texture)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // The last argument is the bytes in one row: RGBA32 takes four per pixel, so a picture 256
    // wide has rows of 1024.
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    return texture;
}

} // namespace

// Must run while the renderer still exists, since SDL_DestroyRenderer frees the renderer's
// textures itself.
TextureCache::~TextureCache()
{
    for (auto& [key, entry] : _entries)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
}

// Null has two meanings here: no entry for this owner, or an entry whose texture is null. A stale
// entry is erased on the way, so a caller can tell them apart by checking the map afterwards.
SDL_Texture* TextureCache::Find(const void* key, const std::shared_ptr<const void>& owner)
{
    auto found = _entries.find(key);
    if (found == _entries.end())
        return nullptr;
    // An address can be reused by a new picture once the old one is gone.
    if (found->second.owner.lock() != owner) {
        if (found->second.texture)
            SDL_DestroyTexture(found->second.texture);
        _entries.erase(found);
        return nullptr;
    }
    return found->second.texture;
}

void TextureCache::Store(const void* key, const std::shared_ptr<const void>& owner, SDL_Texture* texture)
{
    // Replaces an entry without destroying its texture, so callers go through Find first.
    _entries[key] = Entry {owner, texture};
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<const Texture2D>& texture)
{
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0)
        return nullptr;
    if (_entries.contains(texture.get())) {
        if (SDL_Texture* found = Find(texture.get(), texture))
            return found;
        // Find has already erased a stale entry, so one that remains belongs to this picture and
        // holds null.
        if (_entries.contains(texture.get()))
            return nullptr; // known not to decode
    }
    SDL_Texture* uploaded = nullptr;
    if (texture->HasPixels()) {
        uploaded = Upload(
            _renderer, texture->Width(), texture->Height(), texture->Pixels().data(), SDL_TEXTUREACCESS_STATIC);
    } else {
        try {
            serial::Png::Rgba8Image image = serial::Png::DecodeRgba8(texture->Encoded());
            uploaded
                = Upload(_renderer, int(image.width), int(image.height), image.pixels.data(), SDL_TEXTUREACCESS_STATIC);
        } catch (const std::exception& error) {
            Log::Warning(std::string("a picture cannot be drawn: ") + error.what());
        }
    }
    // Stored even when null, which stops a failed picture from being decoded and logged again at
    // each draw.
    Store(texture.get(), texture, uploaded);
    return uploaded;
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<RenderTexture>& texture)
{
    if (!texture || !texture->HasPixels())
        return nullptr;
    SDL_Texture* found = Find(texture.get(), texture);
    if (!found) {
        found = SDL_CreateTexture(
            _renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, texture->Width(), texture->Height());
        // Nothing is stored on failure, so the next call tries again.
        if (!found)
            return nullptr;
        SDL_SetTextureBlendMode(found, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(found, SDL_ScaleModeLinear);
        Store(texture.get(), texture, found);
    }
    // Whoever draws into it (a video) changes the pixels any frame.
    SDL_UpdateTexture(found, nullptr, texture->Pixels().data(), texture->Width() * 4);
    return found;
}

void TextureCache::Purge()
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.owner.expired()) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
