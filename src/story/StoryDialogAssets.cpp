/*
 * Builds the story dialogs for the title, the movie and the settings, each as a template under its
 * view's PrefabPath. The builders follow one path: an overlay camera for the background and one
 * for the window, a canvas drawn by each, the graphics and triggers on them, and last the view,
 * which gets the cameras, the background and its parts. The title dialog also has an animator
 * whose clips fade named groups. Its controller and the default movie are made once and shared
 * between instances.
 */
#include "story/StoryDialogAssets.h"

#include "story/MovieDialogView.h"
#include "story/StorySettingDialogView.h"
#include "story/StoryTitleAnimationDialogView.h"

#include "framework/ButtonView.h"
#include "framework/InvisibleGraphic.h"
#include "framework/TemplateBuilding.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/core/Node.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerClickTrigger.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"

#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

using engine::CameraRenderType;
using engine::Color;
using engine::Rect;

constexpr Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};

// Animation paths from the dialog's root. The nodes must be built under these same names, or the
// clips would miss them; the first two also name the canvases, the last two follow the Group calls
// in BuildStoryTitleAnimationView.
constexpr const char* BackgroundGroup = "BackgroundCanvas";
constexpr const char* WindowGroup = "WindowCanvas";
constexpr const char* ChapterGroup = "WindowCanvas/Chapter";
constexpr const char* TitleGroup = "WindowCanvas/Title";

// A group's alpha through the keys, (seconds, alpha).
void Alpha(engine::AnimationClip& clip, const std::string& path, std::vector<engine::Keyframe> keys)
{
    clip.SetCurve(path, engine::AnimatedProperty::Alpha, engine::AnimationCurve(std::move(keys)));
}

// The opening of a story within its sub-chapter: the story's title fades in and stays.
std::shared_ptr<engine::AnimationClip> TitleAppear()
{
    auto clip = std::make_shared<engine::AnimationClip>(
        std::string(StoryTitleAnimationDialogView::TitleAppearAnimationName), 3.0f);
    // Groups that just hold a value are keyed too, because the canvases are built at alpha 0 and
    // an earlier state may have left another value.
    Alpha(*clip, BackgroundGroup, {{0.0f, 1.0f}});
    Alpha(*clip, WindowGroup, {{0.0f, 1.0f}});
    Alpha(*clip, ChapterGroup, {{0.0f, 0.0f}});
    // Fully shown at 0.6 seconds; the clip lasts until 3.0, which leaves the title up for 2.4
    // seconds.
    Alpha(*clip, TitleGroup, {{0.0f, 0.0f}, {0.6f, 1.0f}});
    return clip;
}

// The opening of a sub-chapter: its title and subtitle, then the story's title.
std::shared_ptr<engine::AnimationClip> ChapterAppear()
{
    auto clip = std::make_shared<engine::AnimationClip>(
        std::string(StoryTitleAnimationDialogView::ChapterAppearAnimationName), 4.5f);
    Alpha(*clip, BackgroundGroup, {{0.0f, 1.0f}});
    Alpha(*clip, WindowGroup, {{0.0f, 1.0f}});
    // In by 0.6 seconds, held until 2.0, out by 2.5. The story's title starts to rise at 2.5, so
    // the two groups are not seen together; it is full at 3.1 and stays for the last 1.4 seconds.
    Alpha(*clip, ChapterGroup, {{0.0f, 0.0f}, {0.6f, 1.0f}, {2.0f, 1.0f}, {2.5f, 0.0f}});
    Alpha(*clip, TitleGroup, {{0.0f, 0.0f}, {2.5f, 0.0f}, {3.1f, 1.0f}});
    return clip;
}

// Uncovers the story behind.
std::shared_ptr<engine::AnimationClip> TitleDisappear()
{
    auto clip = std::make_shared<engine::AnimationClip>(
        std::string(StoryTitleAnimationDialogView::DisappearAnimationName), 0.5f);
    // Only the two canvases fade; Chapter and Title lie inside the window canvas, go with it and
    // need no keys.
    Alpha(*clip, BackgroundGroup, {{0.0f, 1.0f}, {0.5f, 0.0f}});
    Alpha(*clip, WindowGroup, {{0.0f, 1.0f}, {0.5f, 0.0f}});
    return clip;
}

// The closing of a story: its title comes and goes over the blind.
std::shared_ptr<engine::AnimationClip> FinishAppear()
{
    auto clip = std::make_shared<engine::AnimationClip>("Story_Finish_appear", 3.0f);
    Alpha(*clip, BackgroundGroup, {{0.0f, 1.0f}});
    // The background holds its black while the window fades, so the title comes and goes over a
    // covered screen: in by 0.6, held to 2.4, out at 3.0.
    Alpha(*clip, WindowGroup, {{0.0f, 0.0f}, {0.6f, 1.0f}, {2.4f, 1.0f}, {3.0f, 0.0f}});
    Alpha(*clip, ChapterGroup, {{0.0f, 0.0f}});
    // Held at 1, as the window group above it already does the fading.
    Alpha(*clip, TitleGroup, {{0.0f, 1.0f}});
    return clip;
}

std::shared_ptr<engine::AnimatorController> TitleController()
{
    // Made once: the controller freezes with its first animator, and every instance shares it.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("StoryTitleAnimationView");
        // Has no clip, so the canvases keep the alpha 0 they are built with.
        made->AddState("Idle");
        made->AddState(std::string(StoryTitleAnimationDialogView::TitleAppearAnimationName), TitleAppear());
        made->AddState(std::string(StoryTitleAnimationDialogView::ChapterAppearAnimationName), ChapterAppear());
        made->AddState(std::string(StoryTitleAnimationDialogView::DisappearAnimationName), TitleDisappear());
        made->AddState("Story_Finish_appear", FinishAppear());
        return made;
    }();
    return controller;
}

// The name becomes part of an animation path. Alpha multiplies down the tree, so a group shows
// only when the groups above it are up too.
engine::Node& Group(const std::string& name, engine::Node& parent, float alpha)
{
    engine::Node& node = build::Fill(name, parent);
    node.AddComponent<engine::CanvasGroup>().SetAlpha(alpha);
    return node;
}

// A full-screen area that takes touches and shows nothing.
engine::Node& TouchArea(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Node& node = build::Box(name, parent, local);
    node.AddComponent<InvisibleGraphic>();
    return node;
}

} // namespace

void StoryDialogAssets::Register(engine::TemplateRegistry& templates, std::shared_ptr<const engine::VideoClip> movie)
{
    // Settled once at registration, so the dialogs made from this template all get the same clip.
    if (!movie)
        movie = StandInMovie();
    templates.Register(std::string(StoryTitleAnimationDialogView::PrefabPath), &BuildStoryTitleAnimationView,
        engine::TransformKind::Rect);
    // The builder holds its own reference to the movie, which keeps the clip alive as long as the
    // builder exists.
    templates.Register(
        std::string(MovieDialogView::PrefabPath), [movie](engine::Node& root) { BuildMovieDialogView(root, movie); },
        engine::TransformKind::Rect);
    templates.Register(
        std::string(StorySettingDialogView::PrefabPath), &BuildStorySettingDialogView, engine::TransformKind::Rect);
}

std::shared_ptr<const engine::VideoClip> StoryDialogAssets::StandInMovie()
{
    static const auto movie = [] {
        constexpr double Seconds = 15.0;
        constexpr int Rate = 48000;
        // Sound and picture take their lengths from the same Seconds, which keeps them equal: 15.0
        // * 48000 = 720000 for the sound and 15.0 * 30 = 450 for the picture. The clip's byte
        // vector is empty.
        auto sound = std::make_shared<const engine::AudioClip>(Rate, 2, int64_t(Seconds * Rate));
        return std::make_shared<const engine::VideoClip>(
            std::vector<uint8_t> {}, Seconds, int64_t(Seconds * 30), std::vector {sound});
    }();
    return movie;
}

void StoryDialogAssets::BuildStoryTitleAnimationView(engine::Node& root)
{
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, CameraRenderType::Overlay);
    UICamera& windowCamera = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, CameraRenderType::Overlay);

    // Both canvases start transparent: nothing shows until a state is played.
    engine::Canvas& backgroundCanvas = build::Canvas(BackgroundGroup, root, backgroundCamera.Camera());
    backgroundCanvas.GetNode().AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
    engine::Image& background = build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, Color::Black());
    // Touches are left to the TapArea in the window canvas.
    background.SetRaycastTarget(false);

    engine::Canvas& windowCanvas = build::Canvas(WindowGroup, root, windowCamera.Camera());
    windowCanvas.GetNode().AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
    StoryTitleAnimationDialogView::Parts parts;
    // Starts at 0 like its canvas, so a clip has to raise both before anything in it shows.
    engine::Node& chapter = Group("Chapter", windowCanvas.GetNode(), 0.0f);
    parts.subChapterTitleBig = &build::Label("SubChapterTitleBig", chapter, {60.0f, 980.0f, 960.0f, 120.0f}, "", 72);
    parts.subChapterSubTitleBig
        = &build::Label("SubChapterSubTitleBig", chapter, {60.0f, 860.0f, 960.0f, 90.0f}, "", 48);
    engine::Node& title = Group("Title", windowCanvas.GetNode(), 0.0f);
    parts.subChapterTitleSmall = &build::Label("SubChapterTitleSmall", title, {60.0f, 1040.0f, 960.0f, 70.0f}, "", 36);
    parts.storyTitle = &build::Label("StoryTitle", title, {60.0f, 880.0f, 960.0f, 120.0f}, "", 56);
    // Over everything the dialog shows, so a touch anywhere reaches it.
    parts.pointerDown
        = &TouchArea("TapArea", windowCanvas.GetNode(), FullScreen).AddComponent<engine::PointerDownTrigger>();

    // Sits on the root, since the clip paths start there.
    parts.animator = &root.AddComponent<engine::Animator>(TitleController());
    auto& view = root.AddComponent<StoryTitleAnimationDialogView>();
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&background);
    view.SetParts(parts);
}

void StoryDialogAssets::BuildMovieDialogView(engine::Node& root, std::shared_ptr<const engine::VideoClip> movie)
{
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, CameraRenderType::Overlay);
    UICamera& windowCamera = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, CameraRenderType::Overlay);

    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, backgroundCamera.Camera());
    engine::Image& background = build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, Color::Black());

    // In screen pixels, without a scaler: the view scales the movie to the screen itself.
    engine::Node& canvasNode = engine::Node::CreateRect("MovieCanvas", &root);
    canvasNode.AddComponent<engine::Canvas>().SetRenderCamera(windowCamera.Camera());
    engine::Node& movieNode = engine::Node::CreateRect("Movie", &canvasNode);
    engine::RectTransform& movieRect = *movieNode.GetRectTransform();
    // With both anchors and the pivot in the middle, the size delta is the size itself, and
    // scaling keeps the movie centred.
    movieRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    movieRect.SetPivot({0.5f, 0.5f});
    movieRect.SetSizeDelta({float(MovieDialogView::MovieWidth), float(MovieDialogView::MovieHeight)});
    MovieDialogView::Parts parts;
    parts.rawImage = &movieNode.AddComponent<engine::RawImage>();
    parts.movieRectTransform = &movieRect;
    // Sits on the movie node itself, where the raw image is what a click hits.
    parts.closePointerClickTrigger = &movieNode.AddComponent<engine::PointerClickTrigger>();
    parts.videoPlayer = &root.AddComponent<engine::VideoPlayer>();
    // Last use of the parameter, so its reference can be moved; the registered builder keeps its
    // own for the next dialog.
    parts.videoPlayer->SetClip(std::move(movie));

    auto& view = root.AddComponent<MovieDialogView>();
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&background);
    view.SetParts(parts);
}

void StoryDialogAssets::BuildStorySettingDialogView(engine::Node& root)
{
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, CameraRenderType::Overlay);
    UICamera& windowCamera = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, CameraRenderType::Overlay);

    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, backgroundCamera.Camera());
    engine::Image& background
        = build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, {0.0f, 0.0f, 0.0f, 0.6f});
    StorySettingDialogView::Parts parts;
    // Reacts to touches outside the window: the window panel lies on the front canvas and takes
    // those that land on it. The background must therefore stay a raycast target.
    parts.closePointerDownTrigger = &background.GetNode().AddComponent<engine::PointerDownTrigger>();

    engine::Canvas& windowCanvas = build::Canvas("WindowCanvas", root, windowCamera.Camera());
    // Centred on the screen: 90 + 900 + 90 = 1080 and 710 + 500 + 710 = 1920.
    engine::Node& window
        = build::Panel("Window", windowCanvas.GetNode(), {90.0f, 710.0f, 900.0f, 500.0f}, Color::White()).GetNode();
    build::Label("Title", window, {0.0f, 400.0f, 900.0f, 80.0f}, "設定", 48);
    build::Label("VolumeLabel", window, {40.0f, 260.0f, 200.0f, 80.0f}, "BGM", 36);

    // The track carries the slider and takes its touches, so the fill and the handle on top of it
    // must not catch them.
    engine::Image& track
        = build::Panel("VolumeSlider", window, {260.0f, 280.0f, 580.0f, 40.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
    engine::Slider& slider = track.GetNode().AddComponent<engine::Slider>();
    engine::Image& fill = build::Panel("Fill", track.GetNode(), {0.0f, 0.0f, 0.0f, 0.0f}, {0.9f, 0.5f, 0.6f, 1.0f});
    fill.SetRaycastTarget(false);
    // Replaces the zero-sized box given above with one that fills the track, for the slider to
    // work on.
    fill.GetNode().GetRectTransform()->Stretch();
    // Centred on the track's left end, x from -30 to 30, and reaching 20 above and below the 40
    // high track.
    engine::Image& handle
        = build::Panel("Handle", track.GetNode(), {-30.0f, -20.0f, 60.0f, 80.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    handle.SetRaycastTarget(false);
    slider.SetFillRect(fill.GetNode().GetRectTransform());
    slider.SetHandleRect(handle.GetNode().GetRectTransform());
    parts.volumeSlider = &slider;

    // Centred across the 900 wide window, as 290 + 320 + 290 = 900.
    engine::Image& closeFace
        = build::Panel("CloseButton", window, {290.0f, 40.0f, 320.0f, 120.0f}, {0.9f, 0.9f, 0.9f, 1.0f});
    build::Label("Label", closeFace.GetNode(), {0.0f, 0.0f, 320.0f, 120.0f}, "閉じる", 40);
    parts.closeButton = &closeFace.GetNode().AddComponent<ButtonView>();

    auto& view = root.AddComponent<StorySettingDialogView>();
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&background);
    view.SetParts(parts);
}

} // namespace ostrel
