/*
 * Rebuilds the blended settings at each Update: the stack's parameters return to their defaults,
 * then active volumes are laid over them in ascending priority.
 */
#include "engine/render/VolumeManager.h"

#include "engine/core/SceneRegistry.h"
#include "engine/render/Volume.h"

#include <algorithm>
#include <vector>

namespace engine {

void VolumeManager::Update()
{
    std::vector<Volume*> volumes = _loop.Service<SceneRegistry>().FindAllActive<Volume>();
    std::stable_sort(
        volumes.begin(), volumes.end(), [](const Volume* a, const Volume* b) { return a->Priority() < b->Priority(); });
    // Reset in place, so component pointers held elsewhere stay valid and blends do not pile up
    // over frames.
    for (auto& [kind, component] : _stack)
        for (VolumeParameter* parameter : component->Parameters())
            parameter->ResetToDefault();
    for (const Volume* volume : volumes) {
        if (!volume->Profile() || volume->Weight() <= 0.0f)
            continue;
        for (const auto& [kind, source] : volume->Profile()->Components()) {
            auto& target = _stack[kind];
            if (!target)
                target = source->MakeDefault();
            const std::vector<VolumeParameter*>& from = source->Parameters();
            const std::vector<VolumeParameter*>& to = target->Parameters();
            // Parameters pair up by registration order. From 0, a target of 10 at weight 1 gives
            // 10, then 20 at weight 0.5 gives 15.
            for (size_t i = 0; i < from.size() && i < to.size(); ++i)
                if (from[i]->OverrideState())
                    to[i]->BlendTowards(*from[i], volume->Weight());
        }
    }
}

} // namespace engine
