#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Texture2D.h"

#include <memory>

namespace engine {

// A picture to show on an image: the whole of its texture.
class Sprite final : public Asset {
public:
    static constexpr AssetKind StaticKind = AssetKind::Sprite;

    Sprite() = default;
    explicit Sprite(std::shared_ptr<const Texture2D> texture) : _texture(std::move(texture)) { }

    AssetKind Kind() const override { return StaticKind; }
    const std::shared_ptr<const Texture2D>& Texture() const { return _texture; }
    int Width() const { return _texture ? _texture->Width() : 0; }
    int Height() const { return _texture ? _texture->Height() : 0; }

private:
    std::shared_ptr<const Texture2D> _texture;
};

} // namespace engine
