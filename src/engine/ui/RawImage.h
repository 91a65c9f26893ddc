#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RenderTexture.h"

#include <memory>

namespace engine {

class Texture2D;

// A graphic showing a whole texture: a loaded picture or a render texture, whichever was
// set last.
class RawImage : public Graphic {
public:
    const std::shared_ptr<const Texture2D>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<const Texture2D> texture)
    {
        _texture = std::move(texture);
        _renderTexture.reset();
    }

    const std::shared_ptr<RenderTexture>& GetRenderTexture() const { return _renderTexture; }
    void SetRenderTexture(std::shared_ptr<RenderTexture> texture)
    {
        _renderTexture = std::move(texture);
        _texture.reset();
    }

private:
    std::shared_ptr<const Texture2D> _texture;
    std::shared_ptr<RenderTexture> _renderTexture;
};

} // namespace engine
