/*
 * Builds the node trees of the framework's views in code and registers each builder under the path
 * or scene name its view class declares. A template builder receives a root and works downwards:
 * cameras, the canvases they render, then panels and labels. The view component goes on the root
 * near the end and is handed pointers to the finished parts. Where a view is animated, the
 * controller finds its target by node name, so the canvas name and the path given to the
 * controller have to change together.
 */
#include "framework/FrameworkAssets.h"

#include "framework/ButtonView.h"
#include "framework/CommonRootView.h"
#include "framework/InvisibleGraphic.h"
#include "framework/LoadingView.h"
#include "framework/MessageDialogView.h"
#include "framework/MiniLoadingView.h"
#include "framework/RootTransitionView.h"
#include "framework/TemplateBuilding.h"
#include "framework/UiTransitionView.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerDownTrigger.h"

namespace ostrel {
namespace {

using engine::CameraRenderType;
using engine::Color;
using engine::Rect;

// Rects read x, y, width, height, and this one is the 1080 by 1920 area that the centred rects
// below are worked out against.
constexpr Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};
constexpr float DialogAnimationSeconds = 0.2f;
constexpr float FadeSeconds = 0.3f;
// Labels on the light window and buttons.
constexpr Color InkColor {0.16f, 0.15f, 0.2f, 1.0f};

// An idle state first, so that enabling the view plays nothing until a state is asked for.
std::shared_ptr<engine::AnimatorController> Controller(
    const std::string& name, const std::string& show, const std::string& hide, const std::string& path, float seconds)
{
    // Both fades act on the node at the path, which in each caller is a canvas carrying a
    // CanvasGroup. The show state runs from 0 to 1 and the hide state from 1 to 0 over the same
    // time. State and clip share one name.
    auto controller = std::make_shared<engine::AnimatorController>(name);
    controller->AddState("Idle");
    controller->AddState(show, build::Fade(show, path, 0.0f, 1.0f, seconds));
    controller->AddState(hide, build::Fade(hide, path, 1.0f, 0.0f, seconds));
    return controller;
}

// The cell takes the position and the face fills it from its own origin, because a child's rect is
// relative to its parent: passing a local x of 40 on to the face would shift it twice. The label
// and the cell come back through the reference parameters, the button as the result.
ButtonView& TextButton(const std::string& cellName, engine::Node& parent, Rect local, const std::string& name,
    const std::string& label, engine::Text*& labelText, engine::Node*& cell)
{
    cell = &build::Box(cellName, parent, local);
    engine::Image& face = build::Panel(name, *cell, {0.0f, 0.0f, local.width, local.height}, {0.9f, 0.9f, 0.9f, 1.0f});
    labelText = &build::Label("Label", face.GetNode(), {0.0f, 0.0f, local.width, local.height}, label, 40);
    labelText->SetColor(InkColor);
    return face.GetNode().AddComponent<ButtonView>();
}

} // namespace

void FrameworkAssets::Register(engine::TemplateRegistry& templates, engine::SceneManager& scenes)
{
    // The keys are the view classes' own constants, so code that loads by the constant finds the
    // builder. Each template is registered with a Rect root, the kind BuildCommonRootScene asks
    // for when it creates its root itself.
    templates.Register(
        std::string(MessageDialogView::PrefabPath), &BuildMessageDialogView, engine::TransformKind::Rect);
    templates.Register(std::string(LoadingView::PrefabPath), &BuildLoadingView, engine::TransformKind::Rect);
    templates.Register(std::string(UiTransitionView::PrefabPath), &BuildUiTransitionView, engine::TransformKind::Rect);
    templates.Register(std::string(RootTransitionView::PrefabPath), &BuildRootTransition, engine::TransformKind::Rect);
    scenes.RegisterScene(std::string(CommonRootView::SceneName), &BuildCommonRootScene);
}

void FrameworkAssets::BuildMessageDialogView(engine::Node& root)
{
    // These depths are starting values; SetDepthLowerBound rewrites both cameras when it is
    // called.
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, CameraRenderType::Overlay);
    UICamera& windowCamera = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, CameraRenderType::Overlay);

    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, backgroundCamera.Camera());
    engine::Image& background
        = build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, {0.0f, 0.0f, 0.0f, 0.6f});
    auto& backgroundTrigger = background.GetNode().AddComponent<engine::PointerDownTrigger>();

    engine::Canvas& windowCanvas = build::Canvas("WindowCanvas", root, windowCamera.Camera());
    // The group must sit on this node, since "WindowCanvas" is the path the controller below
    // fades. The dimmed background hangs under another canvas and keeps its 0.6 alpha throughout.
    windowCanvas.GetNode().AddComponent<engine::CanvasGroup>();
    // Centred on the full screen: 90 + 900 + 90 = 1080 across and 610 + 700 + 610 = 1920 along the
    // height.
    engine::Node& window
        = build::Panel("Window", windowCanvas.GetNode(), {90.0f, 610.0f, 900.0f, 700.0f}, Color::White()).GetNode();
    MessageDialogView::Parts parts;
    parts.title = &build::Label("Title", window, {0.0f, 580.0f, 900.0f, 100.0f}, "", 48);
    parts.body = &build::Label("Body", window, {60.0f, 220.0f, 780.0f, 340.0f}, "", 36);
    parts.title->SetColor(InkColor);
    parts.body->SetColor(InkColor);
    // Ends flush with the window's corner, as 790 + 110 = 900 and 590 + 110 = 700.
    engine::Node& closeArea = build::Box("CloseArea", window, {790.0f, 590.0f, 110.0f, 110.0f});
    // The box alone has no graphic; this one gives the trigger a target for pointer events without
    // drawing anything.
    closeArea.AddComponent<InvisibleGraphic>();
    parts.closePointerDownTrigger = &closeArea.AddComponent<engine::PointerDownTrigger>();
    engine::Node& buttons = build::Box("Buttons", window, {0.0f, 40.0f, 900.0f, 140.0f});
    // The two cells share the 900 wide row: 40 to 420 and 480 to 860, which leaves 40 at either
    // end and 60 between them.
    parts.closeButton = &TextButton("CloseButtonCell", buttons, {40.0f, 0.0f, 380.0f, 140.0f}, "CloseButton", "閉じる",
        parts.closeButtonText, parts.closeButtonCellRoot);
    parts.okButton = &TextButton("OkButtonCell", buttons, {480.0f, 0.0f, 380.0f, 140.0f}, "OkButton", "OK",
        parts.okButtonText, parts.okButtonCellRoot);
    parts.bgPointerDownTrigger = &backgroundTrigger;

    // State names come from the view's constants, so the names it plays and the names registered
    // here cannot drift apart.
    auto controller = Controller("MessageDialogView", std::string(MessageDialogView::AppearAnimationName),
        std::string(MessageDialogView::CloseAnimation), "WindowCanvas", DialogAnimationSeconds);
    parts.animator = &root.AddComponent<engine::Animator>(controller);

    MessageDialogView& view = root.AddComponent<MessageDialogView>();
    // Without this call Cameras() would return two nulls and the depth setter would change
    // nothing.
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&background);
    view.SetParts(parts);
}

void FrameworkAssets::BuildLoadingView(engine::Node& root)
{
    // The pair keeps the spacing of one that SetDepthLowerBound also applies, so the indicator's
    // camera stays above the blocker's.
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::LoadingOverlay, CameraRenderType::Overlay);
    UICamera& windowCamera
        = build::Camera("WindowCamera", root, LayerDepth::LoadingOverlay + 1, CameraRenderType::Overlay);
    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, backgroundCamera.Camera());
    engine::Image& blocker = build::Panel("Blocker", backgroundCanvas.GetNode(), FullScreen, {0.0f, 0.0f, 0.0f, 0.3f});
    engine::Canvas& windowCanvas = build::Canvas("WindowCanvas", root, windowCamera.Camera());
    // Centred as well: 440 + 200 + 440 = 1080 and 860 + 200 + 860 = 1920.
    build::Panel("Indicator", windowCanvas.GetNode(), {440.0f, 860.0f, 200.0f, 200.0f}, Color::White());

    LoadingView& loading = root.AddComponent<LoadingView>();
    loading.SetCameras(&backgroundCamera, &windowCamera);
    loading.SetBackground(&blocker);
    // One template carries two views on the same root. This one gets the window camera alone, the
    // one that renders the indicator and not the blocker.
    root.AddComponent<MiniLoadingView>().SetCamera(&windowCamera);
}

void FrameworkAssets::BuildUiTransitionView(engine::Node& root)
{
    // No canvas is rendered through this camera; it fills the first slot of SetCameras, while the
    // black panel belongs to the window camera.
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, CameraRenderType::Overlay);
    UICamera& windowCamera = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, CameraRenderType::Overlay);
    engine::Canvas& canvas = build::Canvas("Canvas", root, windowCamera.Camera());
    // Starts transparent, because the idle state has no clip to set the alpha: activating the view
    // shows no black until the appear state raises it.
    canvas.GetNode().AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
    engine::Image& black = build::Panel("Black", canvas.GetNode(), FullScreen, Color::Black());

    auto controller = Controller("UITransitionView", std::string(UiTransitionView::AppearAnimation),
        std::string(UiTransitionView::DisappearAnimation), "Canvas", FadeSeconds);
    UiTransitionView& view = root.AddComponent<UiTransitionView>();
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&black);
    view.SetAnimator(&root.AddComponent<engine::Animator>(controller));
}

void FrameworkAssets::BuildRootTransition(engine::Node& root)
{
    UICamera& camera = build::Camera("Camera", root, LayerDepth::TransitionMask, CameraRenderType::Overlay);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    // There is no CanvasGroup or animator in this tree, so the mask is fully black from the moment
    // the root is active.
    build::Panel("Mask", canvas.GetNode(), FullScreen, Color::Black());
    // Leaves a margin of 60 on the right, 1080 - (890 + 130), equal to its y offset.
    engine::Node& icon
        = build::Panel("LoadingIcon", canvas.GetNode(), {890.0f, 60.0f, 130.0f, 130.0f}, Color::White()).GetNode();
    root.AddComponent<RootTransitionView>().SetParts(&camera, &icon);
}

void FrameworkAssets::BuildCommonRootScene(engine::Scene& scene)
{
    // A scene builder is handed no root, so it creates one in the scene before anything can be
    // parented.
    engine::Node& root = engine::Node::CreateIn(scene, "CommonRootView", engine::TransformKind::Rect);
    // The one Base camera among these builders; the others are Overlay cameras, which need a base
    // to be stacked on.
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsBackground, CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    engine::Node& background
        = build::Panel("Background", canvas.GetNode(), FullScreen, {0.96f, 0.93f, 0.9f, 1.0f}).GetNode();
    // Sits 40 from the left, and its far edge at 1780 + 100 = 1880 is 40 short of the screen's
    // 1920.
    engine::Image& backFace
        = build::Panel("BackButton", canvas.GetNode(), {40.0f, 1780.0f, 200.0f, 100.0f}, Color::White());
    build::Label("Label", backFace.GetNode(), {0.0f, 0.0f, 200.0f, 100.0f}, "戻る", 36);

    CommonRootView& view = root.AddComponent<CommonRootView>();
    view.SetBaseCameraData(camera.Camera());
    view.SetBackButton(&backFace.GetNode().AddComponent<engine::Button>());
    view.SetBackground(&background);
}

} // namespace ostrel
