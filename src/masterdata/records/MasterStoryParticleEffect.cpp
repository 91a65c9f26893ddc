/*
 * Defines the filling constructor of a particle effect row.
 */
#include "masterdata/records/MasterStoryParticleEffect.h"

#include <utility>

namespace ostrel {

// The two texts are moved into the row, code first, then path.
MasterStoryParticleEffect::MasterStoryParticleEffect(
    int32_t id, std::optional<std::string> scriptCode, std::optional<std::string> assetPath)
    : _id(id), _scriptCode(std::move(scriptCode)), _assetPath(std::move(assetPath))
{
}

} // namespace ostrel
