/*
 * Builds a filled background record, taking its three texts by value and moving them into the
 * members, so that passing temporaries costs no string copy.
 */
#include "masterdata/records/MasterBackground.h"

#include <utility>

namespace ostrel {

MasterBackground::MasterBackground(int32_t id, std::optional<std::string> assetCode,
    std::optional<std::string> fileName, std::optional<std::string> characterColorCode, int32_t displayUnlockStoryId)
    : _id(id),
      _assetCode(std::move(assetCode)),
      _fileName(std::move(fileName)),
      _characterColorCode(std::move(characterColorCode)),
      _displayUnlockStoryId(displayUnlockStoryId)
{
}

} // namespace ostrel
