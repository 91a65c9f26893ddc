#pragma once

#include "engine/render/VolumeParameter.h"

#include <memory>
#include <vector>

namespace engine {

// Settings that post-processing volumes carry and blend: a profile holds one per kind, and the
// VolumeManager's stack holds the blend of all volumes in effect. A kind derives from this,
// registers its parameters in its constructor and can make a fresh default of itself.
class VolumeComponent {
public:
    virtual ~VolumeComponent() = default;

    virtual bool IsActive() const { return true; }
    virtual bool IsTileCompatible() const { return true; }
    virtual std::unique_ptr<VolumeComponent> MakeDefault() const = 0;

    // In registration order; the same order in every instance of a kind.
    const std::vector<VolumeParameter*>& Parameters() const { return _parameters; }

protected:
    VolumeComponent() = default;
    VolumeComponent(const VolumeComponent&) = delete;
    VolumeComponent& operator=(const VolumeComponent&) = delete;

    void RegisterParameter(VolumeParameter& parameter) { _parameters.push_back(&parameter); }

private:
    std::vector<VolumeParameter*> _parameters;
};

} // namespace engine
