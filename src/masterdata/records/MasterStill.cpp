/*
 * Defines the filling constructor of a still picture row.
 */
#include "masterdata/records/MasterStill.h"

#include <utility>

namespace ostrel {

// Only the path is moved; the integers are plain copies.
MasterStill::MasterStill(int32_t id, std::optional<std::string> filePath, int32_t unlockStoryId)
    : _id(id), _filePath(std::move(filePath)), _unlockStoryId(unlockStoryId)
{
}

} // namespace ostrel
