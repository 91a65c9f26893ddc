/*
 * Creates nodes under a given parent and returns the node or the component the caller will go on
 * to configure. Panel and Label build on Box, so they share its bottom-left placement. Fade stands
 * apart: it makes an animation clip and touches no node.
 */
#include "framework/TemplateBuilding.h"

#include "engine/core/Camera.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasScaler.h"

namespace ostrel::build {

engine::Node& Box(const std::string& name, engine::Node& parent, engine::Rect local)
{
    engine::Node& node = engine::Node::CreateRect(name, &parent);
    engine::RectTransform& rect = *node.GetRectTransform();
    // With anchors and pivot all at the parent's bottom left corner, position and size can be
    // taken straight from the rectangle: one at (100, 200) sized 300 by 50 covers x 100 to 400 and
    // y 200 to 250.
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    rect.SetAnchoredPosition(local.Position());
    rect.SetSizeDelta(local.Size());
    return node;
}

engine::Node& Fill(const std::string& name, engine::Node& parent)
{
    engine::Node& node = engine::Node::CreateRect(name, &parent);
    node.GetRectTransform()->Stretch();
    return node;
}

UICamera& Camera(const std::string& name, engine::Node& parent, LayerDepth depth, engine::CameraRenderType type)
{
    engine::Node& node = engine::Node::Create(name, &parent);
    // The engine camera goes on the node before the UICamera that accompanies it.
    node.AddComponent<engine::Camera>().SetRenderType(type);
    return node.AddComponent<UICamera>(depth);
}

engine::Canvas& Canvas(const std::string& name, engine::Node& parent, engine::Camera* camera)
{
    engine::Node& node = engine::Node::CreateRect(name, &parent);
    node.AddComponent<engine::CanvasScaler>();
    engine::Canvas& canvas = node.AddComponent<engine::Canvas>();
    canvas.SetRenderCamera(camera);
    return canvas;
}

engine::Image& Panel(const std::string& name, engine::Node& parent, engine::Rect local, engine::Color color)
{
    engine::Image& image = Box(name, parent, local).AddComponent<engine::Image>();
    image.SetColor(color);
    return image;
}

engine::Text& Label(
    const std::string& name, engine::Node& parent, engine::Rect local, const std::string& text, int fontSize)
{
    engine::Text& label = Box(name, parent, local).AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    // Keeps the text from taking pointer hits meant for what lies beneath it, such as a button's
    // image.
    label.SetRaycastTarget(false);
    return label;
}

std::shared_ptr<engine::AnimationClip> Fade(
    const std::string& name, const std::string& path, float from, float to, float seconds)
{
    auto clip = std::make_shared<engine::AnimationClip>(name, seconds);
    // The curve spans the clip's whole length: from 0 to 1 over 0.2 s, alpha is 0.5 at 0.1 s.
    clip->SetCurve(path, engine::AnimatedProperty::Alpha, engine::AnimationCurve::Linear(0.0f, from, seconds, to));
    return clip;
}

} // namespace ostrel::build
