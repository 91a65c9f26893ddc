/*
 * Stores a volume's weight, testing for NaN because std::clamp would pass it through.
 */
#include "engine/render/PostProcessVolume.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PostProcessVolume::SetWeight(float weight)
{
    _weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

} // namespace engine
