/*
 * Defines the filling constructor of a sound effect row.
 */
#include "masterdata/records/MasterSe.h"

#include <utility>

namespace ostrel {

// Moving the by-value texts avoids a second string copy.
MasterSe::MasterSe(int32_t id, std::optional<std::string> assetCode, std::optional<std::string> assetPath, bool isLoop)
    : _id(id), _assetCode(std::move(assetCode)), _assetPath(std::move(assetPath)), _isLoop(isLoop)
{
}

} // namespace ostrel
