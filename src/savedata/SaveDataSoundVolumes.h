#pragma once

#include "sound/ISoundVolumes.h"

#include <optional>

namespace ostrel {

// The stored volumes as the music and sound-effect managers read them: the music volume
// always, the sound-effect volume once a save data is current.
class SaveDataSoundVolumes final : public ISoundVolumes {
public:
    float BgmVolume() const override;
    std::optional<float> SeVolume() const override;

    // Installs them for the managers, before the first of them starts.
    static void Install();
};

} // namespace ostrel
