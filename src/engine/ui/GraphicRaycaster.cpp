#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

namespace engine {

namespace {

// Canvases without a camera are drawn after every camera.
constexpr int OverlayRank = std::numeric_limits<int>::max();

struct DrawKey {
    int cameraRank;
    int sortOrder;
    size_t hierarchyOrder;

    friend bool operator<(const DrawKey& a, const DrawKey& b)
    {
        return std::tie(a.cameraRank, a.sortOrder, a.hierarchyOrder) < std::tie(b.cameraRank, b.sortOrder, b.hierarchyOrder);
    }
};

struct Hit {
    DrawKey key;
    Graphic* graphic;
};

// What the nodes above hand down to a node.
struct Context {
    const Canvas* canvas = nullptr;
    int cameraRank = 0;
    int sortOrder = 0;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;
};

// Empty when they do not overlap, so nothing under it can be hit.
Rect Intersect(const Rect& a, const Rect& b)
{
    const Vector2 min{std::max(a.XMin(), b.XMin()), std::max(a.YMin(), b.YMin())};
    const Vector2 max{std::min(a.XMax(), b.XMax()), std::min(a.YMax(), b.YMax())};
    if (max.x <= min.x || max.y <= min.y)
        return Rect{};
    return Rect::FromMinMax(min, max);
}

class Walk {
public:
    Walk(const SceneRegistry& scenes, Vector2 point)
        : _point(point)
    {
        RankCameras(scenes);
        for (Scene* scene : scenes.SearchOrder())
            for (Node* root : scene->RootNodes())
                Visit(*root, Context{});
    }

    std::vector<Hit>& Hits() { return _hits; }

private:
    void RankCameras(const SceneRegistry& scenes)
    {
        std::vector<Camera*> bases;
        for (Camera* camera : scenes.FindAllActive<Camera>())
            if (camera->RenderType() == CameraRenderType::Base)
                bases.push_back(camera);
        std::stable_sort(bases.begin(), bases.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
        for (Camera* base : bases) {
            _cameraRanks.push_back(base);
            for (Camera* overlay : base->Stack())
                if (overlay->IsActiveAndEnabled() && std::find(_cameraRanks.begin(), _cameraRanks.end(), overlay) == _cameraRanks.end())
                    _cameraRanks.push_back(overlay);
        }
    }

    std::optional<int> RankOf(const Camera* camera) const
    {
        auto found = std::find(_cameraRanks.begin(), _cameraRanks.end(), camera);
        if (found == _cameraRanks.end())
            return std::nullopt;
        return static_cast<int>(found - _cameraRanks.begin());
    }

    void Visit(const Node& node, Context context)
    {
        if (!node.ActiveSelf())
            return;
        for (const Canvas* canvas : node.GetComponents<Canvas>()) {
            if (!canvas->Enabled())
                return;
            if (!context.canvas) {
                context.cameraRank = OverlayRank;
                if (const Camera* camera = canvas->RenderCamera()) {
                    std::optional<int> rank = RankOf(camera);
                    if (!rank)
                        return; // its camera draws nothing
                    context.cameraRank = *rank;
                }
                context.sortOrder = canvas->SortOrder();
            } else if (canvas->OverrideSorting()) {
                context.sortOrder = canvas->SortOrder();
            }
            context.canvas = canvas;
        }
        for (const CanvasGroup* group : node.GetComponents<CanvasGroup>()) {
            if (!group->Enabled())
                continue;
            if (group->IgnoreParentGroups()) {
                context.alpha = 1.0f;
                context.blocksRaycasts = true;
            }
            context.alpha *= group->Alpha();
            context.blocksRaycasts = context.blocksRaycasts && group->BlocksRaycasts();
        }
        const RectTransform* rect = node.GetRectTransform();
        if (rect) {
            const RectMask2D* mask = node.GetComponent<RectMask2D>();
            if (mask && mask->Enabled()) {
                const Rect world = rect->WorldRect();
                context.clip = context.clip ? Intersect(*context.clip, world) : world;
            }
        }

        const bool hittable = context.canvas && context.blocksRaycasts && context.alpha > 0.0f
            && (!context.clip || context.clip->Contains(_point));
        if (rect && hittable) {
            for (Graphic* graphic : node.GetComponents<Graphic>()) {
                ++_order;
                if (graphic->Enabled() && graphic->RaycastTarget() && rect->WorldRect().Contains(_point))
                    _hits.push_back({{context.cameraRank, context.sortOrder, _order}, graphic});
            }
        }
        for (size_t i = 0; i < node.ChildCount(); ++i)
            Visit(node.Child(i), context);
    }

    Vector2 _point;
    std::vector<const Camera*> _cameraRanks;
    std::vector<Hit> _hits;
    size_t _order = 0;
};

} // namespace

std::vector<Graphic*> GraphicRaycaster::RaycastAll(const SceneRegistry& scenes, Vector2 screenPoint)
{
    Walk walk(scenes, screenPoint);
    std::vector<Hit>& hits = walk.Hits();
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return b.key < a.key; });
    std::vector<Graphic*> graphics;
    graphics.reserve(hits.size());
    for (const Hit& hit : hits)
        graphics.push_back(hit.graphic);
    return graphics;
}

Graphic* GraphicRaycaster::Raycast(const SceneRegistry& scenes, Vector2 screenPoint)
{
    Walk walk(scenes, screenPoint);
    const std::vector<Hit>& hits = walk.Hits();
    auto top = std::max_element(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
    return top == hits.end() ? nullptr : top->graphic;
}

} // namespace engine
