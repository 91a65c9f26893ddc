/*
 * Keeps one shared slot for the sounds, filled with a silent player on first use, so Current() has
 * an object to return before and after any Install.
 */
#include "framework/IInterfaceSounds.h"

#include <utility>

namespace ostrel {
namespace {

class SilentSounds final : public IInterfaceSounds {
public:
    void PlayOk1Effect() override { }
    void PlayOk2Effect() override { }
    void PlayBackEffect() override { }
};

std::shared_ptr<IInterfaceSounds>& Installed()
{
    static std::shared_ptr<IInterfaceSounds> sounds = std::make_shared<SilentSounds>();
    return sounds;
}

} // namespace

IInterfaceSounds& IInterfaceSounds::Current()
{
    return *Installed();
}

std::shared_ptr<IInterfaceSounds> IInterfaceSounds::Install(std::shared_ptr<IInterfaceSounds> sounds)
{
    if (!sounds)
        sounds = std::make_shared<SilentSounds>();
    // The caller receives ownership of the previous sounds and can install them again later.
    return std::exchange(Installed(), std::move(sounds));
}

} // namespace ostrel
