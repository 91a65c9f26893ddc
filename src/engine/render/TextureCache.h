#pragma once

#include <cstdint>
#include <map>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class RenderTexture;
class Texture2D;

// The renderer's copies of the pictures it has drawn: one texture per picture while the
// picture lives, decoded from its PNG bytes when it carries no pixels. Main thread only.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : _renderer(renderer) { }
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null for a picture that cannot be decoded (said once in the log) or has no size.
    SDL_Texture* Get(const std::shared_ptr<const Texture2D>& texture);
    // A render texture's pixels as they are now; null while it has none.
    SDL_Texture* Get(const std::shared_ptr<RenderTexture>& texture);

    // Lets go of the copies of pictures that are gone.
    void Purge();

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        SDL_Texture* texture = nullptr;
    };

    SDL_Texture* Find(const void* key, const std::shared_ptr<const void>& owner);
    void Store(const void* key, const std::shared_ptr<const void>& owner, SDL_Texture* texture);

    SDL_Renderer* _renderer;
    std::map<const void*, Entry> _entries;
};

} // namespace engine
