#pragma once

#include "engine/render/VolumeComponent.h"
#include "engine/render/VolumeParameter.h"

#include <memory>

namespace ostrel::Rendering {

// The blur's settings as post-processing volumes carry them: how many full-screen copies it
// makes, and by how much it shrinks the picture for them.
class Blur final : public engine::VolumeComponent {
public:
    engine::ClampedIntParameter passes {2, 2, 20};
    engine::ClampedIntParameter downsample {1, 1, 10};

    Blur()
    {
        RegisterParameter(passes);
        RegisterParameter(downsample);
    }

    bool IsActive() const override { return passes.Value() > 1; }
    bool IsTileCompatible() const override { return false; }
    std::unique_ptr<engine::VolumeComponent> MakeDefault() const override { return std::make_unique<Blur>(); }
};

} // namespace ostrel::Rendering
