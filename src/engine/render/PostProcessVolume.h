#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {

// A post-processing look, named by its profile, laid over everything the cameras draw by a
// weight: 0 leaves the picture as it is, 1 applies the look in full.
class PostProcessVolume final : public Component {
public:
    explicit PostProcessVolume(std::string profileName) : _profileName(std::move(profileName)) { }

    const std::string& ProfileName() const { return _profileName; }

    float Weight() const { return _weight; }
    // Clamped to 0..1; a NaN reads as 0.
    void SetWeight(float weight);

private:
    std::string _profileName;
    float _weight = 0.0f;
};

} // namespace engine
