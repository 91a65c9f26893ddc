#include "story/StoryPlayDialogAssets.h"

#include "story/ScreenShotCameraView.h"
#include "story/StoryAssets.h"
#include "story/StoryPlayAutoButtonView.h"
#include "story/StoryPlayDialogView.h"
#include "story/StoryPlayMenuView.h"
#include "story/TalkSelectionAssets.h"

#include "framework/ButtonView.h"
#include "framework/InvisibleGraphic.h"
#include "framework/TemplateBuilding.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Node.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"

#include <memory>
#include <string>

namespace ostrel {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::Rect;

constexpr float MenuSeconds = 0.2f;
constexpr Color ButtonColor {0.1f, 0.05f, 0.1f, 0.8f};

engine::CanvasGroup& Group(engine::Node& node, float alpha)
{
    auto& group = node.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(alpha);
    return group;
}

std::shared_ptr<engine::AnimatorController> MenuController()
{
    // Made once: the controller freezes with its first animator, and every instance shares it.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("StoryMenu");
        auto closed = std::make_shared<AnimationClip>("Closed", 0.0f);
        closed->SetCurve("Buttons", AnimatedProperty::Active, AnimationCurve::Constant(0.0f));
        made->AddState("Closed", closed);

        auto open = std::make_shared<AnimationClip>(std::string(StoryPlayMenuView::OpenAnimationName), MenuSeconds);
        open->SetCurve("Buttons", AnimatedProperty::Active, AnimationCurve::Constant(1.0f));
        open->SetCurve("Buttons", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 0.0f, MenuSeconds, 1.0f));
        made->AddState(std::string(StoryPlayMenuView::OpenAnimationName), open);

        // The buttons stay until they have faded, then leave the touches to the stage.
        auto close = std::make_shared<AnimationClip>(std::string(StoryPlayMenuView::CloseAnimationName), MenuSeconds);
        close->SetCurve("Buttons", AnimatedProperty::Active,
            AnimationCurve({{0.0f, 1.0f}, {MenuSeconds, 0.0f}}, AnimationCurve::Interpolation::Constant));
        close->SetCurve("Buttons", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 1.0f, MenuSeconds, 0.0f));
        made->AddState(std::string(StoryPlayMenuView::CloseAnimationName), close);
        return made;
    }();
    return controller;
}

std::shared_ptr<engine::AnimatorController> AutoButtonController()
{
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("StoryAutoButton");
        auto off = std::make_shared<AnimationClip>(std::string(StoryPlayAutoButtonView::OffAnimationName), 0.0f);
        off->SetCurve("Lamp", AnimatedProperty::Alpha, AnimationCurve::Constant(0.0f));
        made->AddState(std::string(StoryPlayAutoButtonView::OffAnimationName), off);
        made->AddState(std::string(StoryPlayAutoButtonView::OnAnimationName),
            build::Fade(std::string(StoryPlayAutoButtonView::OnAnimationName), "Lamp", 0.3f, 1.0f, 0.3f));
        return made;
    }();
    return controller;
}

// "Show" fades the UI in and out.
std::shared_ptr<engine::AnimatorController> CanvasUiController()
{
    static const auto controller = [] {
        const std::string show(StoryPlayDialogAssets::ShowParameter);
        const float seconds = StoryPlayDialogAssets::UiFadeSeconds;
        auto made = std::make_shared<engine::AnimatorController>("StoryCanvasUi");
        made->AddBool(show, true);
        auto shown = std::make_shared<AnimationClip>("Shown", seconds);
        shown->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 0.0f, seconds, 1.0f));
        made->AddState("Shown", shown);
        auto hidden = std::make_shared<AnimationClip>("Hidden", seconds);
        hidden->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 1.0f, seconds, 0.0f));
        made->AddState("Hidden", hidden);
        made->AddTransition("", "Hidden", {{show, false}});
        made->AddTransition("", "Shown", {{show, true}});
        return made;
    }();
    return controller;
}

ButtonView& MenuButton(const std::string& name, engine::Node& parent, float y, const std::string& label)
{
    engine::Image& face = build::Panel(name, parent, {0.0f, y, 220.0f, 110.0f}, ButtonColor);
    build::Label("Label", face.GetNode(), {0.0f, 0.0f, 220.0f, 110.0f}, label, 36);
    return face.GetNode().AddComponent<ButtonView>();
}

} // namespace

void StoryPlayDialogAssets::Register(engine::TemplateRegistry& templates)
{
    templates.Register(
        std::string(StoryPlayDialogView::PrefabPath), &BuildStoryPlayDialogView, engine::TransformKind::Rect);
}

void StoryPlayDialogAssets::BuildStoryPlayDialogView(engine::Node& root)
{
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, engine::CameraRenderType::Overlay);
    UICamera& windowCamera
        = build::Camera(std::string(WindowCameraName), root, LayerDepth::Modal1Main, engine::CameraRenderType::Overlay);
    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, backgroundCamera.Camera());
    engine::Image& background
        = build::Panel("Background", backgroundCanvas.GetNode(), {0.0f, 0.0f, 1080.0f, 1920.0f}, Color::Black());
    background.SetRaycastTarget(false);

    StoryAssets::Stage stage = StoryAssets::BuildStage(root, windowCamera.Camera());
    StoryPlayDialogView::Parts parts;
    parts.cameras = {backgroundCamera.Camera(), windowCamera.Camera()};
    parts.storyPlayView = stage.storyPlayView;
    parts.stillView = stage.stillView;
    parts.timelineView = stage.timelineView;
    parts.blind = stage.blind;
    parts.uiRootCanvas = stage.uiRootCanvas;

    engine::Node& ui = stage.uiRootCanvas->GetNode();
    Group(ui, 1.0f);
    parts.canvasUiAnimator = &ui.AddComponent<engine::Animator>(CanvasUiController());
    parts.menuView = &BuildMenu(ui);
    parts.autoButtonView = &BuildAutoButton(ui);
    engine::Node& back = build::Box("Back", ui, {0.0f, 1780.0f, 140.0f, 140.0f});
    back.AddComponent<InvisibleGraphic>();
    parts.backPointerDownTrigger = &back.AddComponent<engine::PointerDownTrigger>();
    back.SetActive(false);
    parts.talkSelectionsView = &TalkSelectionAssets::BuildTalkSelectionsView(ui);
    parts.routeTalkSelectionsView = &TalkSelectionAssets::BuildRouteTalkSelectionsView(ui);

    engine::Node& screenShot = engine::Node::Create("ScreenShotCamera", &root);
    parts.screenShotCameraView = &screenShot.AddComponent<ScreenShotCameraView>();
    parts.screenShotCameraView->SetTargetCamera(windowCamera.Camera());

    auto& view = root.AddComponent<StoryPlayDialogView>();
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&background);
    view.SetParts(parts);
}

StoryPlayMenuView& StoryPlayDialogAssets::BuildMenu(engine::Node& parent)
{
    engine::Node& menu = build::Box("Menu", parent, {820.0f, 1060.0f, 220.0f, 820.0f});
    StoryPlayMenuView::Parts parts;
    engine::Image& toggle = build::Panel("MenuButton", menu, {100.0f, 700.0f, 120.0f, 120.0f}, ButtonColor);
    build::Label("Label", toggle.GetNode(), {0.0f, 0.0f, 120.0f, 120.0f}, "MENU", 32);
    parts.menuPointerDown = &toggle.GetNode().AddComponent<engine::PointerDownTrigger>();

    engine::Node& buttons = build::Box("Buttons", menu, {0.0f, 0.0f, 220.0f, 680.0f});
    Group(buttons, 0.0f);
    buttons.SetActive(false);
    parts.shareButton = &MenuButton("ShareButton", buttons, 560.0f, "シェア");
    parts.skipButton = &MenuButton("SkipButton", buttons, 420.0f, "スキップ");
    parts.logButton = &MenuButton("LogButton", buttons, 280.0f, "ログ");
    parts.hideUiButton = &MenuButton("HideUiButton", buttons, 140.0f, "UI非表示");
    parts.settingButton = &MenuButton("SettingButton", buttons, 0.0f, "設定");

    // Before the view, so that when the menu comes back the animator has reset before the view
    // plays the stored state.
    parts.animator = &menu.AddComponent<engine::Animator>(MenuController());
    auto& view = menu.AddComponent<StoryPlayMenuView>();
    view.SetParts(parts);
    return view;
}

StoryPlayAutoButtonView& StoryPlayDialogAssets::BuildAutoButton(engine::Node& parent)
{
    engine::Image& face = build::Panel("AutoButton", parent, {820.0f, 540.0f, 220.0f, 90.0f}, ButtonColor);
    engine::Node& node = face.GetNode();
    engine::Image& lamp = build::Panel("Lamp", node, {20.0f, 30.0f, 30.0f, 30.0f}, {1.0f, 0.8f, 0.3f, 1.0f});
    lamp.SetRaycastTarget(false);
    Group(lamp.GetNode(), 0.0f);
    build::Label("Label", node, {50.0f, 0.0f, 170.0f, 90.0f}, "AUTO", 36);

    engine::Animator& animator = node.AddComponent<engine::Animator>(AutoButtonController());
    auto& view = node.AddComponent<StoryPlayAutoButtonView>();
    view.SetParts(&node.AddComponent<engine::PointerDownTrigger>(), &animator);
    return view;
}

} // namespace ostrel
