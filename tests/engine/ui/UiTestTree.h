#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"

#include <string>

namespace engine::testing {

// Places a node's rectangle at `local` in its parent's rectangle, measured from the parent's
// bottom-left corner; under a root canvas on the default screen that is screen pixels.
inline RectTransform& Place(Node& node, Rect local)
{
    RectTransform& rect = *node.GetRectTransform();
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    rect.SetAnchoredPosition(local.Position());
    rect.SetSizeDelta(local.Size());
    return rect;
}

// A root canvas covering the 1080 x 1920 reference screen.
inline Canvas& MakeCanvas(const std::string& name, Node* parent = nullptr, int sortOrder = 0)
{
    Node& node = Node::CreateRect(name, parent);
    node.AddComponent<CanvasScaler>();
    Canvas& canvas = node.AddComponent<Canvas>();
    canvas.SetSortOrder(sortOrder);
    return canvas;
}

// A node with an Image (a raycast target) at `local` in its parent.
inline Image& MakeBox(const std::string& name, Node& parent, Rect local)
{
    Node& node = Node::CreateRect(name, &parent);
    Place(node, local);
    return node.AddComponent<Image>();
}

} // namespace engine::testing
