/*
 * Answers volume queries from the static settings of SaveData and keeps no copy, so a changed
 * setting shows at the next read.
 */
#include "savedata/SaveDataSoundVolumes.h"

#include "savedata/SaveData.h"

#include <memory>

namespace ostrel {

float SaveDataSoundVolumes::BgmVolume() const
{
    return SaveData::BgmVolume();
}

std::optional<float> SaveDataSoundVolumes::SeVolume() const
{
    // The setting could be read earlier; the empty result tells the caller that no save data is
    // current.
    if (!SaveData::Instance())
        return std::nullopt;
    return SaveData::SeVolume();
}

void SaveDataSoundVolumes::Install()
{
    ISoundVolumes::Install(std::make_shared<SaveDataSoundVolumes>());
}

} // namespace ostrel
