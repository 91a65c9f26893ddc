/*
 * Walks the active nodes of the scenes depth first and reports an entry for each graphic under a
 * canvas, with its world rectangle, clip, alpha and sort key. Settings travel down in a Context
 * copied at each node, so a branch never affects its siblings. Components are read first to update
 * that context, then the node's graphics are reported, then its children are visited. Walk reports
 * in hierarchy order; Sorted collects the same entries and orders them by key.
 */
#include "engine/ui/DrawOrder.h"

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <utility>

namespace engine {

namespace {

// Where a node sits in world space, handed down so that each world rectangle costs one step
// from its parent's instead of a walk to the root. Follows RectTransform's own layout rules.
struct WorldFrame {
    Vector2 pivot;
    Vector2 scale {1.0f, 1.0f};
    std::optional<Rect> localRect; // only for rectangles

    // Call only when localRect is set. It is measured from the pivot, so it is scaled first and
    // then moved.
    Rect WorldRect() const
    {
        Vector2 min = pivot + Vector2::Scale(localRect->Min(), scale);
        Vector2 max = pivot + Vector2::Scale(localRect->Max(), scale);
        // A negative scale turns the corners round; swapping keeps min below max.
        if (min.x > max.x)
            std::swap(min.x, max.x);
        if (min.y > max.y)
            std::swap(min.y, max.y);
        return Rect::FromMinMax(min, max);
    }
};

// A root node asks its transform for world values; other nodes are placed from the parent's frame
// alone, so parents must be computed first.
WorldFrame FrameOf(const Node& node, const WorldFrame* parent)
{
    const Transform& transform = node.GetTransform();
    const RectTransform* rect = node.GetRectTransform();
    WorldFrame frame;
    if (!parent) {
        frame.pivot = transform.WorldPosition().XY();
        frame.scale = transform.WorldScale().XY();
        if (rect)
            frame.localRect = rect->GetRect();
        return frame;
    }
    Vector2 localPosition;
    if (!rect) {
        localPosition = transform.LocalPosition().XY();
    } else {
        Vector2 size = rect->SizeDelta();
        localPosition = rect->AnchoredPosition();
        // Without a parent rectangle the anchors have nothing to span, and the size delta is the
        // whole size.
        if (parent->localRect) {
            const Rect& parentRect = *parent->localRect;
            const Vector2 span = rect->AnchorMax() - rect->AnchorMin();
            // In a parent 200 wide, anchors 0 to 1 with a size delta of -20 give a width of 180.
            size = Vector2::Scale(parentRect.Size(), span) + size;
            // The point in the parent, as a fraction, from which the anchored position is
            // measured: anchors 0 to 1 with pivot 0.5 give 0.5, or 100 in a parent 200 wide.
            const Vector2 anchor = rect->AnchorMin() + Vector2::Scale(span, rect->Pivot());
            localPosition += parentRect.Min() + Vector2::Scale(parentRect.Size(), anchor);
        }
        // Puts the origin at the pivot: width 180 with pivot 0.5 starts at x = -90.
        frame.localRect = Rect {-rect->Pivot().x * size.x, -rect->Pivot().y * size.y, size.x, size.y};
    }
    frame.pivot = parent->pivot + Vector2::Scale(parent->scale, localPosition);
    frame.scale = Vector2::Scale(parent->scale, transform.LocalScale().XY());
    return frame;
}

enum class Role : uint8_t { None, Graphic, Canvas, CanvasGroup, RectMask2D };

// What a component is to the walk, decided once per dynamic type: a dynamic_cast for every
// component of every node on every walk costs more than the rest of the walk.
Role RoleOf(const Component& component)
{
    // A handful of component types ever exist, so a short list beats a hash map.
    thread_local std::vector<std::pair<const std::type_info*, Role>> roles;
    // Compared by address. Should a type have two such objects, it merely gets a second entry with
    // the same role.
    const std::type_info* type = &typeid(component);
    for (const auto& [known, role] : roles)
        if (known == type)
            return role;
    Role role = Role::None;
    // The first match wins, and the static_casts in Visit rely on the role found here.
    if (dynamic_cast<const Graphic*>(&component))
        role = Role::Graphic;
    else if (dynamic_cast<const Canvas*>(&component))
        role = Role::Canvas;
    else if (dynamic_cast<const CanvasGroup*>(&component))
        role = Role::CanvasGroup;
    else if (dynamic_cast<const RectMask2D*>(&component))
        role = Role::RectMask2D;
    roles.emplace_back(type, role);
    return role;
}

// What the nodes above hand down to a node.
struct Context {
    // Null until the walk enters a canvas; graphics met before that are not reported.
    const Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    int cameraRank = 0;
    int sortOrder = 0;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    std::optional<Rect> clip;
    const WorldFrame* frame = nullptr; // the parent's
};

// Empty when they do not overlap, so nothing under it shows or can be hit.
Rect Intersect(const Rect& a, const Rect& b)
{
    const Vector2 min {std::max(a.XMin(), b.XMin()), std::max(a.YMin(), b.YMin())};
    const Vector2 max {std::min(a.XMax(), b.XMax()), std::min(a.YMax(), b.YMax())};
    // Rectangles that only touch count as apart: 0 to 10 and 10 to 20 give max 10 and min 10.
    if (max.x <= min.x || max.y <= min.y)
        return Rect {};
    return Rect::FromMinMax(min, max);
}

// The whole walk happens in the constructor, so the references it keeps need to live only that
// long.
class Walker {
public:
    Walker(const SceneRegistry& scenes, const std::function<void(const DrawEntry&)>& visit)
        : _scenes(scenes), _visit(visit)
    {
        for (Scene* scene : scenes.SearchOrder())
            for (Node* root : scene->RootNodes())
                Visit(*root, Context {});
    }

private:
    // Ranked on first need: most hit-tests meet only canvases without a camera.
    std::optional<int> RankOf(const Camera* camera)
    {
        // A separate flag, because an empty list can be a finished ranking.
        if (!_camerasRanked) {
            _cameraRanks = Camera::InDrawOrder(_scenes);
            _camerasRanked = true;
        }
        auto found = std::find(_cameraRanks.begin(), _cameraRanks.end(), camera);
        if (found == _cameraRanks.end())
            return std::nullopt;
        return static_cast<int>(found - _cameraRanks.begin());
    }

    // The context comes by value: changes made here reach this node's children but not its
    // siblings.
    void Visit(const Node& node, Context context)
    {
        // Leaves out the whole subtree, so ActiveSelf is enough: inactive ancestors never let the
        // walk get here.
        if (!node.ActiveSelf())
            return;
        const WorldFrame frame = FrameOf(node, context.frame);
        // Points at a local of this call, which is still alive while the children are visited
        // below.
        context.frame = &frame;
        const Transform* transform = &node.GetTransform();
        const std::vector<Component*> components = node.GetComponents<Component>();
        bool hasGraphic = false;
        for (Component* component : components) {
            if (component == transform)
                continue;
            switch (RoleOf(*component)) {
            case Role::None:
                break;
            case Role::Graphic:
                hasGraphic = true;
                break;
            case Role::Canvas: {
                const auto& canvas = static_cast<const Canvas&>(*component);
                // Returns rather than breaks, so the children, nested canvases included, are
                // skipped too.
                if (!canvas.Enabled() || !EnterCanvas(canvas, context))
                    return;
                break;
            }
            case Role::CanvasGroup: {
                const auto& group = static_cast<const CanvasGroup&>(*component);
                if (!group.Enabled())
                    break;
                // Reset before this group's own values are applied, so they still count. With 0.5
                // inherited and 0.8 here, alpha is 0.4, or 0.8 when parents are ignored.
                if (group.IgnoreParentGroups()) {
                    context.alpha = 1.0f;
                    context.blocksRaycasts = true;
                }
                context.alpha *= group.Alpha();
                context.blocksRaycasts = context.blocksRaycasts && group.BlocksRaycasts();
                break;
            }
            case Role::RectMask2D:
                // Nested masks can only narrow the clip. A mask on a node without a rectangle does
                // nothing.
                if (component->Enabled() && frame.localRect)
                    context.clip = context.clip ? Intersect(*context.clip, frame.WorldRect()) : frame.WorldRect();
                break;
            }
        }

        if (hasGraphic && context.canvas) {
            // The node's own canvas, groups and mask apply to its graphics, whatever the
            // order of its components.
            DrawEntry entry;
            entry.camera = context.camera;
            entry.canvas = context.canvas;
            if (frame.localRect)
                entry.worldRect = frame.WorldRect();
            entry.worldScale = frame.scale;
            entry.groupAlpha = context.alpha;
            entry.blocksRaycasts = context.blocksRaycasts;
            entry.clip = context.clip;
            for (Component* component : components) {
                if (component == transform || RoleOf(*component) != Role::Graphic)
                    continue;
                entry.graphic = static_cast<Graphic*>(component);
                // The counter runs on through all scenes, so no two entries of a walk share a key.
                entry.key = {context.cameraRank, context.sortOrder, ++_order};
                _visit(entry);
            }
        }
        // Children come after the node's own graphics and so get higher order numbers, which puts
        // them later at equal rank and sort order.
        for (size_t i = 0; i < node.ChildCount(); ++i)
            Visit(node.Child(i), context);
    }

    // False when the canvas draws nothing (its camera does not render).
    bool EnterCanvas(const Canvas& canvas, Context& context)
    {
        // Only the outermost canvas chooses the camera; a nested canvas keeps it, whatever its own
        // render camera is.
        if (!context.canvas) {
            context.cameraRank = DrawKey::OverlayRank;
            context.camera = nullptr;
            if (Camera* camera = canvas.RenderCamera()) {
                std::optional<int> rank = RankOf(camera);
                // A camera missing from the draw order makes the caller drop this canvas and
                // everything under it.
                if (!rank)
                    return false;
                context.cameraRank = *rank;
                context.camera = camera;
            }
            context.sortOrder = canvas.SortOrder();
        } else if (canvas.OverrideSorting()) {
            // Replaces the sort order but not the camera rank, so a nested canvas moves only among
            // what its camera draws.
            context.sortOrder = canvas.SortOrder();
        }
        context.canvas = &canvas;
        return true;
    }

    const SceneRegistry& _scenes;
    const std::function<void(const DrawEntry&)>& _visit;
    bool _camerasRanked = false;
    std::vector<Camera*> _cameraRanks;
    size_t _order = 0;
};

} // namespace

void DrawOrder::Walk(const SceneRegistry& scenes, const std::function<void(const DrawEntry&)>& visit)
{
    // Constructing the walker performs the walk; nothing else needs to be called.
    Walker walker(scenes, visit);
}

std::vector<DrawEntry> DrawOrder::Sorted(const SceneRegistry& scenes)
{
    std::vector<DrawEntry> entries;
    // Stores a copy, because the walker reuses one entry for all graphics of a node.
    Walk(scenes, [&entries](const DrawEntry& entry) { entries.push_back(entry); });
    // Hierarchy order is unique, so the keys alone fix the order.
    std::sort(entries.begin(), entries.end(), [](const DrawEntry& a, const DrawEntry& b) { return a.key < b.key; });
    return entries;
}

} // namespace engine
