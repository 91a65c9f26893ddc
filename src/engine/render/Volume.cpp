/*
 * Bounds a volume's weight, testing for NaN first because std::clamp would return it unchanged.
 */
#include "engine/render/Volume.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Volume::SetWeight(float weight)
{
    _weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

} // namespace engine
