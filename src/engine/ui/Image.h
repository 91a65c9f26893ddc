#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Sprite;

enum class ImageType : uint8_t { Simple, Sliced, Tiled, Filled };

// A graphic showing a sprite (or a plain colour without one). A filled image shows the
// fraction FillAmount of it, as progress bars do.
class Image : public Graphic {
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }

    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1; a NaN reads as 0.
    void SetFillAmount(float amount);

    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

private:
    std::shared_ptr<const Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

} // namespace engine
