/*
 * Makes the parts the support dialogs have in common: the frame, the fade animations, text buttons
 * and input fields. The frame and the animations are linked by the node name "WindowCanvas":
 * Dialog creates that node with a CanvasGroup, and the clips of FadeController find it by name, so
 * a rename has to be made in both. Texts inside buttons and fields ignore raycasts, so a touch
 * lands on the node that holds the control.
 */
#include "support/SupportTemplates.h"

#include "framework/LayerDepth.h"
#include "framework/TemplateBuilding.h"

#include "engine/ui/CanvasGroup.h"

namespace ostrel::supportbuild {
namespace {

constexpr engine::Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};
constexpr float FadeSeconds = 0.2f;

} // namespace

DialogFrame Dialog(engine::Node& root, engine::Rect window, const std::string& title)
{
    DialogFrame frame;
    // Background and window get a camera and a canvas of their own, so fading the window canvas
    // leaves the dimming as it is.
    frame.backgroundCamera
        = &build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, engine::CameraRenderType::Overlay);
    frame.windowCamera
        = &build::Camera("WindowCamera", root, LayerDepth::Modal1Main, engine::CameraRenderType::Overlay);
    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, frame.backgroundCamera->Camera());
    frame.background = &build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, {0.0f, 0.0f, 0.0f, 0.6f});
    engine::Canvas& windowCanvas = build::Canvas("WindowCanvas", root, frame.windowCamera->Camera());
    // The group gives the canvas one opacity for the window and its contents, which the fades
    // need.
    windowCanvas.GetNode().AddComponent<engine::CanvasGroup>();
    frame.windowCanvas = &windowCanvas.GetNode();
    frame.window = &build::Panel("Window", windowCanvas.GetNode(), window, engine::Color::White()).GetNode();
    // An empty title makes no label. Otherwise it sits 20 below the top edge: in a window 800 high
    // it covers 680 to 780.
    if (!title.empty())
        build::Label("Title", *frame.window, {0.0f, window.height - 120.0f, window.width, 100.0f}, title, 48);
    return frame;
}

std::shared_ptr<engine::AnimatorController> FadeController(
    const std::string& name, const std::string& show, const std::string& hide)
{
    auto controller = std::make_shared<engine::AnimatorController>(name);
    controller->AddState("Idle");
    // The two clips mirror each other, from 0 to 1 and from 1 to 0, so hiding starts at the
    // opacity where showing ended.
    controller->AddState(show, build::Fade(show, "WindowCanvas", 0.0f, 1.0f, FadeSeconds));
    controller->AddState(hide, build::Fade(hide, "WindowCanvas", 1.0f, 0.0f, FadeSeconds));
    return controller;
}

ButtonView& TextButton(const std::string& name, engine::Node& parent, engine::Rect local, const std::string& label)
{
    engine::Image& face = build::Panel(name, parent, local, {0.9f, 0.9f, 0.9f, 1.0f});
    build::Label("Label", face.GetNode(), {0.0f, 0.0f, local.width, local.height}, label, 40).SetRaycastTarget(false);
    return face.GetNode().AddComponent<ButtonView>();
}

engine::InputField& Field(const std::string& name, engine::Node& parent, engine::Rect local,
    const std::string& placeholder, engine::InputField::ContentType type)
{
    engine::Image& box = build::Panel(name, parent, local, {0.95f, 0.95f, 0.95f, 1.0f});
    // Text and placeholder use the same rectangle, inset by 20 on the left and right: a field 780
    // wide leaves 740 for them. Keep the two equal, or the hint and the typed text will not line
    // up.
    engine::Text& text = build::Label("Text", box.GetNode(), {20.0f, 0.0f, local.width - 40.0f, local.height}, "", 40);
    text.SetRaycastTarget(false);
    engine::Text& hint
        = build::Label("Placeholder", box.GetNode(), {20.0f, 0.0f, local.width - 40.0f, local.height}, placeholder, 40);
    hint.SetRaycastTarget(false);
    hint.SetColor({0.6f, 0.6f, 0.6f, 1.0f});
    engine::InputField& field = box.GetNode().AddComponent<engine::InputField>();
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    field.SetContentType(type);
    return field;
}

} // namespace ostrel::supportbuild
