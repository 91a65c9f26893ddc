/*
 * Fills a music record in one call; the text arguments arrive by value and are moved on, which
 * spares a second copy.
 */
#include "masterdata/records/MasterBgm.h"

#include <utility>

namespace ostrel {

MasterBgm::MasterBgm(int32_t id, std::optional<std::string> assetCode, std::optional<std::string> introAssetPath,
    std::optional<std::string> loopAssetPath, int32_t fadeinMs)
    : _id(id),
      _assetCode(std::move(assetCode)),
      _introAssetPath(std::move(introAssetPath)),
      _loopAssetPath(std::move(loopAssetPath)),
      _fadeinMs(fadeinMs)
{
}

} // namespace ostrel
