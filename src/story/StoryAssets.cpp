/*
 * Builds the story stage in code: nodes, graphics, animators and the views that drive them.
 * BuildStage fills each canvas from back to front, since a node added later lies over its earlier
 * siblings. The pointers it gathers go to the StoryPlayView at the end, while those a dialog needs
 * are returned in the Stage. The animation curves find their targets by node name, so the names in
 * the controllers and in the build functions must stay in step. Register is separate: it stores
 * builders for the particle effects.
 */
#include "story/StoryAssets.h"

#include "story/BackgroundView.h"
#include "story/CharacterView.h"
#include "story/CharactersView.h"
#include "story/FadeView.h"
#include "story/FieldView.h"
#include "story/FlashView.h"
#include "story/PlaceDisplayView.h"
#include "story/StillView.h"
#include "story/StoryNoticeDisplayView.h"
#include "story/StoryPlayView.h"
#include "story/TextView.h"
#include "story/TimelineView.h"

#include "framework/Blur.h"
#include "framework/InvisibleGraphic.h"
#include "framework/TemplateBuilding.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Volume.h"
#include "engine/render/VolumeProfile.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::Keyframe;
using engine::Rect;

constexpr float CharacterFadeSeconds = 0.3f;

AnimationCurve Keys(std::vector<Keyframe> keys)
{
    return AnimationCurve(std::move(keys));
}

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length)
{
    return std::make_shared<AnimationClip>(name, length);
}

// A node that draws nothing of its own and takes no input.
template <class Graphic> Graphic& Quiet(Graphic& graphic)
{
    graphic.SetRaycastTarget(false);
    return graphic;
}

// Fills the parent with one colour. The image is visible as built, so callers hide it through a
// group at alpha 0 (flash, fades) or by deactivating its node (blind, text backgrounds).
engine::Image& Cover(const std::string& name, engine::Node& parent, Color color)
{
    engine::Node& node = build::Fill(name, parent);
    engine::Image& image = Quiet(node.AddComponent<engine::Image>());
    image.SetColor(color);
    return image;
}

engine::CanvasGroup& Group(engine::Node& node, float alpha)
{
    auto& group = node.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(alpha);
    return group;
}

// The clips animate the field node itself, so the background and the characters shake and zoom
// together while effects, covers and UI outside the field stay still.
std::shared_ptr<engine::AnimatorController> FieldController()
{
    auto controller = std::make_shared<engine::AnimatorController>("StoryField");
    // Zero length with constant curves: playing it puts the position back to 0 and the scale back
    // to 1, which undoes a zoom that ended at 1.2.
    auto rest = Clip(std::string(FieldView::DefaultState), 0.0f);
    for (AnimatedProperty property : {AnimatedProperty::PositionX, AnimatedProperty::PositionY})
        rest->SetCurve("", property, AnimationCurve::Constant(0.0f));
    for (AnimatedProperty property : {AnimatedProperty::ScaleX, AnimatedProperty::ScaleY})
        rest->SetCurve("", property, AnimationCurve::Constant(1.0f));
    controller->AddState(std::string(FieldView::DefaultState), rest);

    auto horizontal = Clip(std::string(FieldView::ShakeState), 0.5f);
    // Swings 30 to each side, then 20, and ends on 0, so the field is back in place after 0.5
    // seconds without a return to the default state.
    horizontal->SetCurve("", AnimatedProperty::PositionX,
        Keys({{0.0f, 0.0f}, {0.1f, -30.0f}, {0.2f, 30.0f}, {0.3f, -20.0f}, {0.4f, 20.0f}, {0.5f, 0.0f}}));
    controller->AddState(std::string(FieldView::ShakeState), horizontal);

    auto vertical = Clip("Story_Shake_vertical", 0.5f);
    vertical->SetCurve("", AnimatedProperty::PositionY,
        Keys({{0.0f, 0.0f}, {0.1f, -30.0f}, {0.2f, 30.0f}, {0.3f, -20.0f}, {0.4f, 20.0f}, {0.5f, 0.0f}}));
    controller->AddState("Story_Shake_vertical", vertical);

    auto zoom = Clip("Story_Zoom_in", 1.0f);
    // Both axes take the same curve to keep the proportions: halfway, at 0.5 seconds, the scale is
    // 1.1. The field stays enlarged at the end, since no key leads back to 1.
    for (AnimatedProperty property : {AnimatedProperty::ScaleX, AnimatedProperty::ScaleY})
        zoom->SetCurve("", property, AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.2f));
    controller->AddState("Story_Zoom_in", zoom);
    return controller;
}

// Alpha on the slot's group; the pictures move and stretch on "Body", which rests at 0.
std::shared_ptr<engine::AnimatorController> CharacterController()
{
    auto controller = std::make_shared<engine::AnimatorController>("StoryCharacter");
    // Has no clip, so it leaves the slot at the alpha 0 that BuildCharacter gives it.
    controller->AddState("Empty");
    auto fadeIn = Clip(std::string(CharacterView::FadeInState), CharacterFadeSeconds);
    fadeIn->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 0.0f, CharacterFadeSeconds, 1.0f));
    // A warp fade leaves the body squeezed to 0.2 of its width; without this curve the next fade
    // in could show a narrow character.
    fadeIn->SetCurve("Body", AnimatedProperty::ScaleX, AnimationCurve::Constant(1.0f));
    controller->AddState(std::string(CharacterView::FadeInState), fadeIn);
    auto fadeOut = Clip(std::string(CharacterView::FadeOutState), CharacterFadeSeconds);
    fadeOut->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 1.0f, CharacterFadeSeconds, 0.0f));
    controller->AddState(std::string(CharacterView::FadeOutState), fadeOut);
    auto warp = Clip(std::string(CharacterView::WarpFadeState), 0.5f);
    warp->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, 1.0f, 0.5f, 0.0f));
    // Narrows the body while the slot fades: halfway, at 0.25 seconds, alpha is 0.5 and the width
    // 0.6.
    warp->SetCurve("Body", AnimatedProperty::ScaleX, AnimationCurve::Linear(0.0f, 1.0f, 0.5f, 0.2f));
    controller->AddState(std::string(CharacterView::WarpFadeState), warp);
    auto jump = Clip("Story_Character_Jump", 0.4f);
    jump->SetCurve("Body", AnimatedProperty::PositionY, Keys({{0.0f, 0.0f}, {0.2f, 80.0f}, {0.4f, 0.0f}}));
    controller->AddState("Story_Character_Jump", jump);
    auto shake = Clip("Story_Character_Shake", 0.4f);
    shake->SetCurve("Body", AnimatedProperty::PositionX,
        Keys({{0.0f, 0.0f}, {0.1f, -20.0f}, {0.2f, 20.0f}, {0.3f, -10.0f}, {0.4f, 0.0f}}));
    controller->AddState("Story_Character_Shake", shake);
    return controller;
}

// One state per window background; the bools pick it.
std::shared_ptr<engine::AnimatorController> TextWindowController()
{
    const std::string serif(TextView::ShowSerifParameter);
    const std::string descriptive(TextView::ShowDescriptiveParameter);
    auto controller = std::make_shared<engine::AnimatorController>("StoryTextWindow");
    controller->AddBool(serif);
    controller->AddBool(descriptive);
    // Makes one state whose clip sets both backgrounds, the wanted one to 1 and the other to 0, so
    // that no state depends on what the last one showed. The paths start at the TextWindow node
    // and must match the names in BuildTextWindow.
    auto state = [&](const std::string& name, float showDescriptive, float showSerif) {
        auto clip = Clip(name, 0.0f);
        clip->SetCurve(
            "BackgroundGroup/Descriptive", AnimatedProperty::Active, AnimationCurve::Constant(showDescriptive));
        clip->SetCurve("BackgroundGroup/WithSpeaker", AnimatedProperty::Active, AnimationCurve::Constant(showSerif));
        controller->AddState(name, clip);
    };
    state("None", 0.0f, 0.0f);
    state("Descriptive", 1.0f, 0.0f);
    state("Serif", 0.0f, 1.0f);
    // The conditions exclude one another and cover all four combinations of the bools: serif,
    // alone or with descriptive, gives Serif; descriptive alone gives Descriptive; neither gives
    // None.
    controller->AddTransition("", "Serif", {{serif, true}});
    controller->AddTransition("", "Descriptive", {{descriptive, true}, {serif, false}});
    controller->AddTransition("", "None", {{descriptive, false}, {serif, false}});
    return controller;
}

// Rises, holds and fades on the node's group.
std::shared_ptr<engine::AnimatorController> AppearController(
    const std::string& name, const std::string& state, float length)
{
    auto controller = std::make_shared<engine::AnimatorController>(name);
    controller->AddState("Hidden");
    auto clip = Clip(state, length);
    // The length must be above 0.8 to keep the keys in rising order: 3.0 gives keys at 0, 0.4, 2.6
    // and 3.0, a hold of 2.2 seconds.
    clip->SetCurve(
        "", AnimatedProperty::Alpha, Keys({{0.0f, 0.0f}, {0.4f, 1.0f}, {length - 0.4f, 1.0f}, {length, 0.0f}}));
    controller->AddState(state, clip);
    return controller;
}

// The flashback look: the picture softly blurred.
std::shared_ptr<engine::VolumeProfile> RemindProfile()
{
    auto profile = std::make_shared<engine::VolumeProfile>();
    auto& blur = profile->Add<Rendering::Blur>();
    blur.passes.Override(3);
    blur.downsample.Override(2);
    return profile;
}

// Makes one slot: its node carries the group, the animator and the view, while the pictures hang
// under Body, which clips can move and squeeze without moving the slot.
CharacterView& BuildCharacter(const std::string& name, engine::Node& parent, float centerX)
{
    // Centred on centerX: 270 gives x from -90 to 630, which reaches 90 past the left edge of the
    // 1080 wide stage. Neighbouring slots overlap by 450.
    engine::Node& slot = build::Box(name, parent, {centerX - 360.0f, 0.0f, 720.0f, 1440.0f});
    Group(slot, 0.0f);
    engine::Node& body = build::Fill("Body", slot);
    CharacterView::Parts parts;
    parts.full = &Quiet(build::Fill("Full", body).AddComponent<engine::Image>());
    // Centred across the 720 wide slot, since 232 + 128 = 360. Face and eye fill this node, so
    // moving it moves both.
    parts.faceRoot = &build::Box("FaceRoot", body, {232.0f, 1040.0f, 256.0f, 256.0f});
    parts.face = &Quiet(build::Fill("Face", *parts.faceRoot).AddComponent<engine::Image>());
    parts.eye = &Quiet(build::Fill("Eye", *parts.faceRoot).AddComponent<engine::Image>());
    parts.animator = &slot.AddComponent<engine::Animator>(CharacterController());
    CharacterView& view = slot.AddComponent<CharacterView>();
    view.SetParts(parts);
    return view;
}

TextView& BuildTextWindow(engine::Node& parent)
{
    engine::Node& window = build::Box("TextWindow", parent, {40.0f, 40.0f, 1000.0f, 480.0f});
    TextView::Parts parts;
    engine::Node& backgrounds = build::Fill("BackgroundGroup", window);
    parts.textBackgroundCanvasGroup = &Group(backgrounds, 1.0f);
    parts.textBackgroundDescriptive = &Cover("Descriptive", backgrounds, {0.05f, 0.05f, 0.1f, 0.75f}).GetNode();
    parts.textBackgroundWithSpeaker = &Cover("WithSpeaker", backgrounds, {0.1f, 0.05f, 0.1f, 0.8f}).GetNode();
    parts.textBackgroundDescriptive->SetActive(false);
    parts.textBackgroundWithSpeaker->SetActive(false);

    // Reaches from 420 to 530 in a window 480 high, so the label stands 50 above the window's top
    // edge.
    parts.labelRoot = &build::Box("LabelRoot", window, {30.0f, 420.0f, 420.0f, 110.0f});
    parts.frame = &Quiet(build::Fill("Frame", *parts.labelRoot).AddComponent<engine::Image>());
    parts.label = &build::Label("Label", *parts.labelRoot, {0.0f, 0.0f, 420.0f, 110.0f}, "", 44);
    parts.labelRoot->SetActive(false);

    auto typingText = [&](const std::string& name) {
        engine::Text& text
            = Quiet(build::Box(name, window, {60.0f, 50.0f, 880.0f, 340.0f}).AddComponent<engine::Text>());
        text.SetFontSize(42);
        text.SetAlignment(engine::TextAnchor::UpperLeft);
        return &text;
    };
    parts.text = typingText("Text");
    parts.screenShotText = typingText("ScreenShotText");
    // Starts hidden because it has the same box as the typed text and would be drawn over it.
    parts.screenShotText->GetNode().SetActive(false);

    parts.tapMarker
        = &Quiet(build::Panel("TapMarker", window, {910.0f, 30.0f, 50.0f, 50.0f}, Color::White())).GetNode();
    parts.tapMarker->SetActive(false);
    parts.animator = &window.AddComponent<engine::Animator>(TextWindowController());
    TextView& view = window.AddComponent<TextView>();
    view.SetParts(parts);
    return view;
}

} // namespace

// The pointers in the returned Stage do not own anything: the objects belong to the node tree
// under the parent and must not be used after it is gone.
StoryAssets::Stage StoryAssets::BuildStage(engine::Node& parent, engine::Camera* camera)
{
    engine::Node& root = engine::Node::CreateRect("StoryPlayView", &parent);
    root.GetRectTransform()->Stretch();
    StoryPlayView::Parts parts;
    Stage stage;

    // The sort orders 0, 10 and 20 decide which canvas lies on top; within one canvas, the order
    // in which children are added does.
    engine::Canvas& stageCanvas = build::Canvas("StageCanvas", root, camera);
    stageCanvas.SetSortOrder(StageSortOrder);
    engine::Node& field = build::Fill("Field", stageCanvas.GetNode());
    parts.fieldView = &field.AddComponent<FieldView>();
    parts.fieldView->SetAnimator(field.AddComponent<engine::Animator>(FieldController()));
    engine::Node& backgroundNode = build::Fill("Background", field);
    parts.backgroundView = &backgroundNode.AddComponent<BackgroundView>();
    engine::Image& backgroundImage = Quiet(backgroundNode.AddComponent<engine::Image>());
    backgroundImage.SetEnabled(false);
    parts.backgroundView->SetImage(backgroundImage);
    engine::Node& characters = build::Fill("Characters", field);
    parts.charactersView = &characters.AddComponent<CharactersView>();
    // The centres lie a quarter, a half and three quarters across 1080. The right slot is built
    // last and lies over the others where they overlap.
    CharacterView& left = BuildCharacter("Left", characters, 270.0f);
    CharacterView& center = BuildCharacter("Center", characters, 540.0f);
    CharacterView& right = BuildCharacter("Right", characters, 810.0f);
    parts.charactersView->SetCharacters(left, center, right);

    parts.effectRoot = &build::Fill("EffectRoot", stageCanvas.GetNode());

    // Lies over field and effects to catch touches anywhere on the stage; the graphic gives the
    // trigger something to be hit.
    engine::Node& tapScreen = build::Fill("TapScreen", stageCanvas.GetNode());
    tapScreen.AddComponent<InvisibleGraphic>();
    parts.tapScreenTrigger = &tapScreen.AddComponent<engine::PointerDownTrigger>();

    // Above TapScreen, so while the still is active and catches touches, they reach its own
    // trigger and not the stage's.
    engine::Node& still = build::Fill("Still", stageCanvas.GetNode());
    stage.stillView = &still.AddComponent<StillView>();
    stage.stillView->SetParts(still.AddComponent<engine::PointerDownTrigger>(), still.AddComponent<engine::RawImage>());
    // An active image would cover the stage and take its touches; StillView::Show switches the
    // node on.
    still.SetActive(false);

    // The host itself stays active; its tap screen starts off, so touches pass to the nodes below
    // until that is activated.
    engine::Node& timeline = build::Fill("Timeline", stageCanvas.GetNode());
    stage.timelineView = &timeline.AddComponent<TimelineView>();
    engine::Node& timelineTap = build::Fill("TapScreen", timeline);
    timelineTap.AddComponent<InvisibleGraphic>();
    stage.timelineView->SetTapScreen(timelineTap, timelineTap.AddComponent<engine::PointerDownTrigger>());
    timelineTap.SetActive(false);

    engine::Image& flash = Cover("Flash", stageCanvas.GetNode(), Color::White());
    parts.flashView = &flash.GetNode().AddComponent<FlashView>();
    parts.flashView->SetCanvasGroup(Group(flash.GetNode(), 0.0f));

    // The group's alpha decides how much of the black shows. On this canvas it darkens the stage
    // but not the UI, unlike FadeWithUI on the cover canvas.
    engine::Image& fadeWithoutUI = Cover("FadeWithoutUI", stageCanvas.GetNode(), Color::Black());
    parts.fadeWithoutUIView = &fadeWithoutUI.GetNode().AddComponent<FadeView>();
    parts.fadeWithoutUIView->SetParts(fadeWithoutUI, Group(fadeWithoutUI.GetNode(), 0.0f));

    // Last child of the stage canvas, so it hides everything on that canvas, but not the UI.
    stage.blind = &Cover("Blind", stageCanvas.GetNode(), Color::Black()).GetNode();
    stage.blind->SetActive(false);

    engine::Node& remind = engine::Node::Create("RemindEffect", &root);
    parts.remindEffectVolume = &remind.AddComponent<engine::Volume>();
    parts.remindEffectVolume->SetProfile(RemindProfile());
    // At weight 0 the blur has no effect; raising it towards 1 brings the look in.
    parts.remindEffectVolume->SetWeight(0.0f);

    engine::Canvas& uiCanvas = build::Canvas("UICanvas", root, camera);
    uiCanvas.SetSortOrder(UiSortOrder);
    stage.uiRootCanvas = &uiCanvas;
    engine::Node& notice = build::Box("LeftTopNotice", uiCanvas.GetNode(), {40.0f, 1700.0f, 640.0f, 120.0f});
    Group(notice, 0.0f);
    engine::Text& noticeText = build::Label("Text", notice, {0.0f, 0.0f, 640.0f, 120.0f}, "", 40);
    parts.leftTopStoryNoticeDisplayView = &notice.AddComponent<StoryNoticeDisplayView>();
    // The clip drives the alpha of the group added above on this same node, so the notice can stay
    // active while invisible.
    parts.leftTopStoryNoticeDisplayView->SetParts(notice.AddComponent<engine::Animator>(AppearController("StoryNotice",
                                                      std::string(StoryNoticeDisplayView::AppearState), 3.0f)),
        noticeText);

    engine::Node& place = build::Box("PlaceDisplay", uiCanvas.GetNode(), {0.0f, 860.0f, 1080.0f, 200.0f});
    Group(place, 0.0f);
    engine::Text& placeText = build::Label("Place", place, {0.0f, 0.0f, 1080.0f, 200.0f}, "", 56);
    parts.placeDisplayView = &place.AddComponent<PlaceDisplayView>();
    parts.placeDisplayView->SetParts(placeText,
        place.AddComponent<engine::Animator>(
            AppearController("StorySpotName", std::string(PlaceDisplayView::AnimationName), 2.4f)));
    // Unlike the notice, the whole node is off, so it must be activated before its animation can
    // play.
    place.SetActive(false);

    parts.textView = &BuildTextWindow(uiCanvas.GetNode());

    engine::Canvas& coverCanvas = build::Canvas("CoverCanvas", root, camera);
    coverCanvas.SetSortOrder(CoverSortOrder);
    engine::Image& fadeWithUI = Cover("FadeWithUI", coverCanvas.GetNode(), Color::Black());
    parts.fadeWithUIView = &fadeWithUI.GetNode().AddComponent<FadeView>();
    parts.fadeWithUIView->SetParts(fadeWithUI, Group(fadeWithUI.GetNode(), 0.0f));

    // Comes after the last assignment to parts, so the view receives the complete set.
    stage.storyPlayView = &root.AddComponent<StoryPlayView>();
    stage.storyPlayView->SetParts(parts);
    return stage;
}

void StoryAssets::Register(engine::TemplateRegistry& templates)
{
    struct Effect {
        const char* address;
        bool looping;
        float duration;
        float lifetime;
    };
    for (const Effect& effect : {Effect {"Effects/Particle_Sakura", true, 5.0f, 4.0f},
             Effect {"Effects/Particle_Snow", true, 5.0f, 6.0f}, Effect {"Effects/Particle_Rain", true, 2.0f, 1.0f},
             Effect {"Effects/Particle_Sparkle", false, 1.5f, 1.0f}}) {
        // Captured by value, as the table and the loop variable are gone once this function
        // returns. The address pointer stays valid because it points to a string literal.
        templates.Register(effect.address, [effect](engine::Node& root) {
            BuildParticleEffect(root, effect.looping, effect.duration, effect.lifetime);
        });
    }
}

void StoryAssets::BuildParticleEffect(engine::Node& root, bool looping, float duration, float lifetime)
{
    auto& particles = root.AddComponent<engine::ParticleSystem>();
    particles.SetLooping(looping);
    particles.SetDuration(duration);
    particles.SetStartLifetime(lifetime);
}

} // namespace ostrel
