#pragma once

#include "engine/core/Component.h"
#include "engine/render/VolumeProfile.h"

#include <memory>

namespace engine {

// A global post-processing volume: while its component is enabled on an active node, its
// profile's overridden settings are laid over the stack by its weight, volumes of lower
// priority first.
class Volume final : public Component {
public:
    const std::shared_ptr<VolumeProfile>& Profile() const { return _profile; }
    void SetProfile(std::shared_ptr<VolumeProfile> profile) { _profile = std::move(profile); }

    float Priority() const { return _priority; }
    void SetPriority(float priority) { _priority = priority; }

    float Weight() const { return _weight; }
    // Clamped to 0..1; a NaN reads as 0.
    void SetWeight(float weight);

private:
    std::shared_ptr<VolumeProfile> _profile;
    float _priority = 0.0f;
    float _weight = 1.0f;
};

} // namespace engine
