#pragma once

#include <memory>

namespace ostrel {

// The three interface sounds the framework plays on taps: two confirm sounds and a back
// sound. The sound-effect manager, which lives above the master data, plugs itself in here;
// until it does, the sounds are silent.
class IInterfaceSounds {
public:
    virtual ~IInterfaceSounds() = default;

    virtual void PlayOk1Effect() = 0;
    virtual void PlayOk2Effect() = 0;
    virtual void PlayBackEffect() = 0;

    // The installed sounds, or silent ones.
    static IInterfaceSounds& Current();
    // Installs the sounds (null restores the silent ones) and returns the previous ones.
    static std::shared_ptr<IInterfaceSounds> Install(std::shared_ptr<IInterfaceSounds> sounds);
};

} // namespace ostrel
