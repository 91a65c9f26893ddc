#pragma once

#include <memory>
#include <optional>

namespace ostrel {

// The player's stored volumes, as the music and sound-effect managers read them. The player
// data installs its own; until it does, music plays at the full rate and sounds at volume 1,
// as they do without save data.
class ISoundVolumes {
public:
    virtual ~ISoundVolumes() = default;

    // The stored music volume rate, readable before any save data exists.
    virtual float BgmVolume() const = 0;
    // The sound-effect volume of the current save data; none while there is no save data.
    virtual std::optional<float> SeVolume() const = 0;

    static ISoundVolumes& Current();
    // Installs the volumes (null restores the defaults) and returns the previous ones.
    static std::shared_ptr<ISoundVolumes> Install(std::shared_ptr<ISoundVolumes> volumes);
};

} // namespace ostrel
