/*
 * Turns taps, drags, keys and text into events on the router's built-in queue, so no handler runs
 * inside these calls: a frame must run before their effect shows. A tap by path finds the node, a
 * tap on a node checks what a raycast hits at its centre, and both end as a plain down and up
 * there. While the router has another backend set, the events wait in the queue.
 */
#include "engine/ui/InputSimulator.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputRouter.h"

#include <cstdio>
#include <stdexcept>

namespace engine {

namespace {

std::string PointText(Vector2 point)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f)", static_cast<double>(point.x), static_cast<double>(point.y));
    return buffer;
}

} // namespace

InputSimulator::InputSimulator(FrameLoop& loop) : _router(loop.Service<InputRouter>()), _loop(loop)
{
}

Node* InputSimulator::Find(std::string_view path) const
{
    // When several scenes have a node at this path, the first in search order wins.
    for (Scene* scene : _loop.Service<SceneRegistry>().SearchOrder())
        if (Node* node = scene->Find(path))
            return node;
    return nullptr;
}

Vector2 InputSimulator::CenterOf(const Node& node)
{
    const RectTransform* rect = node.GetRectTransform();
    if (!rect)
        throw std::runtime_error("cannot tap \"" + node.GetPath() + "\": it has no rectangle");
    return rect->WorldRect().Center();
}

void InputSimulator::Tap(std::string_view path, int pointerId)
{
    Node* node = Find(path);
    if (!node)
        throw std::runtime_error("cannot tap \"" + std::string(path) + "\": no such node in the loaded scenes");
    Tap(*node, pointerId);
}

void InputSimulator::Tap(const Node& node, int pointerId)
{
    const std::string path = node.GetPath();
    if (!node.ActiveInHierarchy())
        throw std::runtime_error("cannot tap \"" + path + "\": it is inactive");
    const Vector2 center = CenterOf(node);
    const Graphic* top = _router.Raycast(center);
    if (!top)
        throw std::runtime_error("cannot tap \"" + path + "\" at " + PointText(center) + ": no raycast target there");
    const Node& hit = top->GetNode();
    // The hit is an ancestor, as when a label that takes no raycasts sits on a button.
    if (node.IsDescendantOf(hit))
        throw std::runtime_error("cannot tap \"" + path + "\" at " + PointText(center)
            + ": nothing of it takes touches there, the tap would land on \"" + hit.GetPath() + "\"");
    // A hit below the node passes, since the router looks for handlers from the hit node upwards.
    if (&hit != &node && !hit.IsDescendantOf(node))
        throw std::runtime_error(
            "cannot tap \"" + path + "\" at " + PointText(center) + ": \"" + hit.GetPath() + "\" is on top of it");
    TapAt(center, pointerId);
}

void InputSimulator::TapAt(Vector2 point, int pointerId)
{
    _router.Queue().PointerDown(point, pointerId);
    _router.Queue().PointerUp(point, pointerId);
}

void InputSimulator::Drag(Vector2 from, Vector2 to, int steps, int pointerId)
{
    InputQueue& queue = _router.Queue();
    queue.PointerDown(from, pointerId);
    // At least one step keeps the division valid and the last move on the end point: 5 steps from
    // x 0 to 100 move to 20, 40, 60, 80, 100.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
        queue.PointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)), pointerId);
    queue.PointerUp(to, pointerId);
}

void InputSimulator::PressBack()
{
    _router.Queue().BackKey();
}

void InputSimulator::Type(std::string text)
{
    _router.Queue().TypeText(std::move(text));
}

void InputSimulator::Submit()
{
    _router.Queue().Submit();
}

} // namespace engine
