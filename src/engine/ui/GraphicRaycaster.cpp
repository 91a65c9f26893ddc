/*
 * Answers which graphics lie under a screen point by filtering the walk that drawing also follows.
 * HitsAt gathers the matches with their draw keys; RaycastAll sorts them and Raycast takes the
 * greatest.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Hit {
    DrawKey key;
    Graphic* graphic;
};

// The targets under the point, in hierarchy order.
std::vector<Hit> HitsAt(const SceneRegistry& scenes, Vector2 point)
{
    std::vector<Hit> hits;
    DrawOrder::Walk(scenes, [&](const DrawEntry& entry) {
        // The walk reports disabled graphics too, so they are dropped here. A missing clip
        // restricts nothing, but a missing rectangle means no hit.
        if (entry.blocksRaycasts && entry.groupAlpha > 0.0f && (!entry.clip || entry.clip->Contains(point))
            && entry.worldRect && entry.worldRect->Contains(point) && entry.graphic->Enabled()
            && entry.graphic->RaycastTarget())
            hits.push_back({entry.key, entry.graphic});
    });
    return hits;
}

} // namespace

std::vector<Graphic*> GraphicRaycaster::RaycastAll(const SceneRegistry& scenes, Vector2 screenPoint)
{
    std::vector<Hit> hits = HitsAt(scenes, screenPoint);
    // Swapped operands put the greatest key first; equal keys stay in walk order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return b.key < a.key; });
    std::vector<Graphic*> graphics;
    graphics.reserve(hits.size());
    for (const Hit& hit : hits)
        graphics.push_back(hit.graphic);
    return graphics;
}

Graphic* GraphicRaycaster::Raycast(const SceneRegistry& scenes, Vector2 screenPoint)
{
    const std::vector<Hit> hits = HitsAt(scenes, screenPoint);
    // Of equal keys max_element returns the first, so this agrees with the front of RaycastAll.
    auto top = std::max_element(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
    return top == hits.end() ? nullptr : top->graphic;
}

} // namespace engine
