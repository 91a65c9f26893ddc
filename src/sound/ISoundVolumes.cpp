/*
 * Keeps one shared volumes object that is never null, since defaults stand in from first use and
 * whenever null is installed.
 */
#include "sound/ISoundVolumes.h"

#include <utility>

namespace ostrel {
namespace {

class NoSaveData final : public ISoundVolumes {
public:
    float BgmVolume() const override { return 1.0f; }
    std::optional<float> SeVolume() const override { return std::nullopt; }
};

std::shared_ptr<ISoundVolumes>& Installed()
{
    // Built on first use, so even a call during static initialization finds the defaults.
    static std::shared_ptr<ISoundVolumes> volumes = std::make_shared<NoSaveData>();
    return volumes;
}

} // namespace

ISoundVolumes& ISoundVolumes::Current()
{
    return *Installed();
}

std::shared_ptr<ISoundVolumes> ISoundVolumes::Install(std::shared_ptr<ISoundVolumes> volumes)
{
    if (!volumes)
        volumes = std::make_shared<NoSaveData>();
    return std::exchange(Installed(), std::move(volumes));
}

} // namespace ostrel
