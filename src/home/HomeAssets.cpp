/*
 * Builds the home screens as node trees in code. Register ties scene and prefab names to the
 * builder functions, which run later, when a scene or template is made. A screen builder sets up
 * cameras and canvases, creates the nodes, collects pointers to them in a Parts struct and hands
 * that to the view at the end. Nodes made later lie over their earlier siblings, so the order of
 * creation matters. The animator controllers find their targets by node path, so a node's name
 * here and the path in its controller have to change together.
 */
#include "home/HomeAssets.h"

#include "home/CommonTicketHeaderView.h"
#include "home/StorySelectCharacterTabView.h"
#include "home/StorySelectSeparateStoryCellView.h"
#include "home/StorySelectStoryCellView.h"
#include "home/StorySelectStoryChapterCellView.h"
#include "home/StorySelectStoryListView.h"
#include "home/StorySelectSubChapterTabView.h"
#include "home/StorySelectView.h"
#include "home/TicketGetDialogView.h"
#include "home/TitleView.h"

#include "framework/ApplicationActivator.h"
#include "framework/ButtonView.h"
#include "framework/InvisibleGraphic.h"
#include "framework/SwitchContentsView.h"
#include "framework/TemplateBuilding.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Node.h"
#include "engine/scene/GameObjectTemplate.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace ostrel {
namespace {

using engine::CameraRenderType;
using engine::Color;
using engine::Rect;

// Rects are x, y, width, height, with y counted from the bottom: the header at y 1800 with height
// 120 ends at 1920, the top edge.
constexpr Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};
// The size of a full story cell. The chapter cell takes 0.6 of this width, and the separate cell
// splits this height between its slots.
constexpr float CellWidth = 300.0f;
constexpr float CellHeight = 520.0f;

// The ButtonView sits on the face's own node, so GetNode on the result gives the face, and
// children added there use coordinates local to the button.
ButtonView& Button(const std::string& name, engine::Node& parent, Rect local, const std::string& label)
{
    engine::Image& face = build::Panel(name, parent, local, {0.95f, 0.92f, 0.96f, 1.0f});
    build::Label("Label", face.GetNode(), {0.0f, 0.0f, local.width, local.height}, label, 40);
    return face.GetNode().AddComponent<ButtonView>();
}

// Unlike a Panel, the Box brings no image, so an InvisibleGraphic is added beside the trigger to
// give touches something to land on without drawing over the screen.
engine::PointerDownTrigger& TouchArea(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Node& node = build::Box(name, parent, local);
    node.AddComponent<InvisibleGraphic>();
    return node.AddComponent<engine::PointerDownTrigger>();
}

engine::Image& Picture(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Image& image = build::Panel(name, parent, local, Color::White());
    // Pictures are decoration, often laid over a button or a tab; as raycast targets they would
    // take the touch meant for what lies beneath.
    image.SetRaycastTarget(false);
    return image;
}

// Two panels of equal size share one node, and the view is given both so that it can show one or
// the other. Neither takes raycasts, so a switch inside a story cell does not block the cell's
// button.
SwitchContentsView& Switch(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Node& node = build::Box(name, parent, local);
    engine::Image& on = build::Panel("On", node, {0.0f, 0.0f, local.width, local.height}, {1.0f, 0.6f, 0.7f, 1.0f});
    engine::Image& off = build::Panel("Off", node, {0.0f, 0.0f, local.width, local.height}, {0.5f, 0.5f, 0.5f, 1.0f});
    on.SetRaycastTarget(false);
    off.SetRaycastTarget(false);
    auto& view = node.AddComponent<SwitchContentsView>();
    view.SetContents(&on.GetNode(), &off.GetNode());
    return view;
}

// Shared by the title and the story select. The texts start empty and nothing here calls
// Initialize, so the strip shows no values until its owner starts it.
CommonTicketHeaderView& Header(engine::Node& parent)
{
    engine::Node& strip
        = build::Panel("Header", parent, {0.0f, 1800.0f, 1080.0f, 120.0f}, {0.2f, 0.16f, 0.24f, 1.0f}).GetNode();
    CommonTicketHeaderView::Parts parts;
    parts.batteryBar = &Picture("BatteryBar", strip, {40.0f, 40.0f, 120.0f, 40.0f});
    // The header view drives this bar through SetFillAmount, which goes with the Filled image
    // type.
    parts.batteryBar->SetType(engine::ImageType::Filled);
    parts.currentTime = &build::Label("CurrentTime", strip, {180.0f, 20.0f, 200.0f, 80.0f}, "", 36);
    parts.ticketCount = &build::Label("TicketCount", strip, {640.0f, 20.0f, 160.0f, 80.0f}, "", 36);
    parts.ticketButton = &Button("TicketButton", strip, {820.0f, 20.0f, 220.0f, 80.0f}, "補充");
    auto& header = strip.AddComponent<CommonTicketHeaderView>();
    header.SetParts(parts);
    return header;
}

// The animator of a view whose states only fade its canvas group in or out.
std::shared_ptr<engine::AnimatorController> FadeController(const std::string& name,
    const std::vector<std::pair<std::string, std::pair<float, float>>>& states, const std::string& path)
{
    // Idle is added first and has no clip, so it leaves the alpha alone. The other states each
    // fade the group at path between their two alphas in 0.25 seconds; {1, 0} fades out.
    auto controller = std::make_shared<engine::AnimatorController>(name);
    controller->AddState("Idle");
    for (const auto& [state, alphas] : states)
        controller->AddState(state, build::Fade(state, path, alphas.first, alphas.second, 0.25f));
    return controller;
}

std::shared_ptr<engine::AnimatorController> TitleController()
{
    // Built on the first call and then shared by the animators that ask for it. The paths start at
    // the node holding the animator, so they need the Canvas, TitleRoot, Menu and TapStartImage
    // names used in BuildTitleScene, and a CanvasGroup on each of the three targets.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("TitleView");
        made->AddState("Idle");
        made->AddState(std::string(TitleView::AppearAnimationName),
            build::Fade(std::string(TitleView::AppearAnimationName), "Canvas/TitleRoot", 0.0f, 1.0f, 0.5f));
        made->AddState(std::string(TitleView::MenuAppearAnimationName),
            build::Fade(std::string(TitleView::MenuAppearAnimationName), "Canvas/Menu", 0.0f, 1.0f, 0.5f));
        // The prompt starts this fade at 0.4 instead of 0, so it stays readable from the first
        // frame.
        made->AddState(std::string(TitleView::WaitForTapAnimationName),
            build::Fade(std::string(TitleView::WaitForTapAnimationName), "Canvas/TapStartImage", 0.4f, 1.0f, 1.0f));
        return made;
    }();
    return controller;
}

std::shared_ptr<engine::AnimatorController> DialogController()
{
    // The path covers the window's canvas alone. The dark background hangs from another canvas, so
    // these two fades do not touch it.
    static const auto controller = FadeController("TicketGetDialogView",
        {{std::string(TicketGetDialogView::AppearAnimationName), {0.0f, 1.0f}},
            {std::string(TicketGetDialogView::DisappearAnimationName), {1.0f, 0.0f}}},
        "WindowCanvas");
    return controller;
}

std::shared_ptr<engine::AnimatorController> TabController()
{
    // The four character tabs share this controller. It declares the bool parameter under the tab
    // view's own name for it, so both sides use one constant.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("StorySelectCharacterTabView");
        made->AddBool(StorySelectCharacterTabView::SelectedParameter);
        made->AddState("Idle");
        return made;
    }();
    return controller;
}

} // namespace

// Only function pointers are stored here; no node is built yet. The templates ask for a Rect
// transform because the cell builders call GetRectTransform on the root they are given, and the
// others parent canvases to it.
void HomeAssets::Register(engine::TemplateRegistry& templates, engine::SceneManager& scenes)
{
    scenes.RegisterScene(std::string(TitleView::SceneName), &BuildTitleScene);
    templates.Register(
        std::string(TicketGetDialogView::PrefabPath), &BuildTicketGetDialogView, engine::TransformKind::Rect);
    templates.Register(std::string(StorySelectView::PrefabPath), &BuildStorySelectView, engine::TransformKind::Rect);
    templates.Register(std::string(StorySelectStoryCellView::PrefabPath), &BuildStoryCell, engine::TransformKind::Rect);
    templates.Register(std::string(StorySelectSeparateStoryCellView::PrefabPath), &BuildSeparateStoryCell,
        engine::TransformKind::Rect);
    templates.Register(
        std::string(StorySelectStoryChapterCellView::PrefabPath), &BuildStoryChapterCell, engine::TransformKind::Rect);
}

void HomeAssets::BuildTitleScene(engine::Scene& scene)
{
    engine::Node& root = engine::Node::CreateIn(scene, "TitleView", engine::TransformKind::Rect);
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    engine::Node& screen = canvas.GetNode();
    // The backdrop is made first, so it lies behind the rest, and it takes no touches.
    build::Panel("Background", screen, FullScreen, {0.12f, 0.1f, 0.16f, 1.0f}).SetRaycastTarget(false);

    TitleView::Parts parts;
    parts.cameraData = camera.Camera();
    // TitleRoot, TapStartImage and Menu each get a CanvasGroup because the title's animator fades
    // them separately.
    engine::Node& titleRoot = build::Box("TitleRoot", screen, FullScreen);
    titleRoot.AddComponent<engine::CanvasGroup>();
    build::Label("Title", titleRoot, {90.0f, 1300.0f, 900.0f, 200.0f}, "Ostrel", 120);
    parts.titleRoot = &titleRoot;
    engine::Node& tapStartImage = build::Box("TapStartImage", screen, {90.0f, 500.0f, 900.0f, 120.0f});
    tapStartImage.AddComponent<engine::CanvasGroup>();
    build::Label("Prompt", tapStartImage, {0.0f, 0.0f, 900.0f, 120.0f}, "TAP TO START", 56);
    // Hidden at the start, while the loading label made below is left active.
    tapStartImage.SetActive(false);
    parts.tapStartImage = &tapStartImage;
    parts.loading = &build::Label("Loading", screen, {90.0f, 400.0f, 900.0f, 80.0f}, "Loading...", 36).GetNode();

    engine::Node& menu = build::Box("Menu", screen, FullScreen);
    menu.AddComponent<engine::CanvasGroup>();
    // The children of this panel are placed relative to it: RoundImage at 20, 40 lands at 110,
    // 1040 on the screen.
    engine::Node& panel
        = build::Panel("NextStory", menu, {90.0f, 1000.0f, 900.0f, 260.0f}, {0.3f, 0.24f, 0.34f, 1.0f}).GetNode();
    parts.lastReadStoryRoundImage = &Picture("RoundImage", panel, {20.0f, 40.0f, 180.0f, 180.0f});
    parts.lastUnlockedStoryNum = &build::Label("StoryTitle", panel, {220.0f, 140.0f, 660.0f, 80.0f}, "", 44);
    parts.lastUnlockedStoryName = &build::Label("ChapterName", panel, {220.0f, 40.0f, 500.0f, 80.0f}, "", 36);
    parts.ticketBase
        = &build::Panel("TicketBase", panel, {760.0f, 40.0f, 120.0f, 80.0f}, {0.9f, 0.8f, 0.3f, 1.0f}).GetNode();
    // Panel has put an Image on this node; it is fetched again to stop the badge from taking
    // touches.
    parts.ticketBase->GetComponent<engine::Image>()->SetRaycastTarget(false);
    parts.storyContinueButton = &Button("StoryContinueButton", menu, {90.0f, 820.0f, 900.0f, 150.0f}, "つづきから");
    // A child of the button's face, so it moves and hides with the button. Being a Picture it
    // takes no raycast, and a press on it still reaches the button.
    parts.lastReadStoryButtonImage
        = &Picture("ButtonImage", parts.storyContinueButton->GetNode(), {700.0f, 10.0f, 180.0f, 130.0f});
    // The rows below keep the 900 width of the panel above. Two buttons of 430 leave a gap of 40;
    // three of 290 start at 90, 395 and 700, leave gaps of 15 and end at 990.
    parts.storySelectButton = &Button("StorySelectButton", menu, {90.0f, 640.0f, 430.0f, 140.0f}, "ストーリー");
    parts.galleryButton = &Button("GalleryButton", menu, {560.0f, 640.0f, 430.0f, 140.0f}, "ギャラリー");
    parts.configButton = &Button("ConfigButton", menu, {90.0f, 460.0f, 290.0f, 140.0f}, "設定");
    parts.supportMenuButton = &Button("SupportMenuButton", menu, {395.0f, 460.0f, 290.0f, 140.0f}, "サポート");
    parts.enqueteReopenButton = &Button("EnqueteReopenButton", menu, {700.0f, 460.0f, 290.0f, 140.0f}, "アンケート");
    // Starts hidden, so the survey button shows only after some code activates its node.
    parts.enqueteReopenButton->GetNode().SetActive(false);
    parts.appVersion = &build::Label("AppVersion", screen, {40.0f, 40.0f, 400.0f, 60.0f}, "", 28);
    parts.clientIdDisplay = &build::Label("ClientId", screen, {640.0f, 40.0f, 400.0f, 60.0f}, "", 28);
    parts.headerView = &Header(screen);
    parts.playMovie = &TouchArea("PlayMovie", screen, {40.0f, 120.0f, 200.0f, 120.0f});
    // A developer's corner, behind a confirmation.
    parts.deleteData = &TouchArea("DeleteData", screen, {980.0f, 1700.0f, 100.0f, 100.0f});

    // Over everything but the blind: the whole screen takes the first touch.
    parts.tapStart = &TouchArea("TapStart", screen, FullScreen);
    // Inactive at first: while active it lies over the menu buttons and the two smaller touch
    // areas made before it, and would take their touches.
    parts.tapStart->GetNode().SetActive(false);
    // Made last under the canvas so that it covers the whole screen, TapStart included. Its
    // raycast target is not turned off, so it also holds back touches while it is active.
    engine::Image& blind = build::Panel("Blind", screen, FullScreen, Color::Black());
    blind.GetNode().SetActive(false);
    parts.blind = &blind.GetNode();

    // The animator belongs on the root because the controller's paths begin with Canvas, a direct
    // child of it.
    parts.animator = &root.AddComponent<engine::Animator>(TitleController());
    root.AddComponent<TitleView>().SetParts(parts);
    // The activator gets a node of its own beside TitleView, so its life is not tied to the
    // title's node.
    engine::Node::CreateIn(scene, "ApplicationActivator").AddComponent<ApplicationActivator>();
}

// Dims the screen with one camera and canvas and draws the window with another. The split lets the
// window fade while the dimming stays as it is, and the depths put the window in front. Both
// cameras are overlays, as the dialog is drawn on top of a screen that has its own base camera.
void HomeAssets::BuildTicketGetDialogView(engine::Node& root)
{
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, CameraRenderType::Overlay);
    UICamera& windowCamera = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, CameraRenderType::Overlay);
    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, backgroundCamera.Camera());
    engine::Image& background
        = build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, {0.0f, 0.0f, 0.0f, 0.6f});
    TicketGetDialogView::Parts parts;
    // A touch on the dimmed area is the second way to close the dialog, next to the close button.
    parts.closePointerDown = &background.GetNode().AddComponent<engine::PointerDownTrigger>();

    engine::Canvas& windowCanvas = build::Canvas("WindowCanvas", root, windowCamera.Camera());
    // DialogController fades this group, which takes the window and its children along.
    windowCanvas.GetNode().AddComponent<engine::CanvasGroup>();
    engine::Node& window
        = build::Panel("Window", windowCanvas.GetNode(), {90.0f, 560.0f, 900.0f, 800.0f}, Color::White()).GetNode();
    build::Label("Title", window, {0.0f, 690.0f, 900.0f, 80.0f}, "『手鏡』の補充", 48);
    // Two columns of 380 start at 60 and 460, leaving 20 between them and 60 at either side of the
    // 900 wide window. The ticket count and the remaining text stand under the button they belong
    // to.
    parts.shareButton = &Button("ShareButton", window, {60.0f, 420.0f, 380.0f, 200.0f}, "シェア");
    parts.shareGetTicketCount = &build::Label("ShareGetTicketCount", window, {60.0f, 340.0f, 380.0f, 60.0f}, "", 36);
    parts.shareRemainingDescription = &build::Label("ShareRemaining", window, {60.0f, 270.0f, 380.0f, 60.0f}, "", 30);
    parts.advertisementButton = &Button("AdvertisementButton", window, {460.0f, 420.0f, 380.0f, 200.0f}, "広告");
    parts.advertisementGetTicketCount
        = &build::Label("AdvertisementGetTicketCount", window, {460.0f, 340.0f, 380.0f, 60.0f}, "", 36);
    parts.advertisementRemainingDescription
        = &build::Label("AdvertisementRemaining", window, {460.0f, 270.0f, 380.0f, 60.0f}, "", 30);
    parts.closeButton = &Button("CloseButton", window, {290.0f, 60.0f, 320.0f, 120.0f}, "閉じる");
    parts.animator = &root.AddComponent<engine::Animator>(DialogController());

    auto& view = root.AddComponent<TicketGetDialogView>();
    // The background camera comes first, then the window camera; both pointers have the same type,
    // so a swap would still compile.
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&background);
    view.SetParts(parts);
}

void HomeAssets::BuildStoryChapterCell(engine::Node& root)
{
    // The width, 300 * 0.6 = 180, is given three times and has to agree: the root's size, the
    // preferred width read by the list's layout group, and the face.
    root.GetRectTransform()->SetSizeDelta({CellWidth * 0.6f, CellHeight});
    root.AddComponent<engine::LayoutElement>().SetPreferredWidth(CellWidth * 0.6f);
    engine::Image& face
        = build::Panel("Face", root, {0.0f, 0.0f, CellWidth * 0.6f, CellHeight}, {0.3f, 0.24f, 0.34f, 1.0f});
    // This cell has no button, so touches pass through it to the scroll area behind.
    face.SetRaycastTarget(false);
    auto& view = root.AddComponent<StorySelectStoryChapterCellView>();
    view.SetParts(&build::Label("ChapterName", face.GetNode(), {0.0f, 300.0f, CellWidth * 0.6f, 80.0f}, "", 32),
        &build::Label("Title", face.GetNode(), {0.0f, 180.0f, CellWidth * 0.6f, 80.0f}, "", 36));
}

namespace {

// A story cell's parts, its view on the given node; h is the cell's height.
StorySelectStoryCellView& StoryCell(engine::Node& root, float h, bool withChapterTitle)
{
    // Heights and most offsets are fractions of h, so one layout serves both cell sizes: the
    // thumbnail is 286 high in a 520 cell and 143 in a 260 slot. The badges start at a fixed 4 and
    // still end below the title: 4 + 20.8 = 24.8 against 26 in the small slot.
    StorySelectStoryCellView::Parts parts;
    engine::Image& face = build::Panel("Face", root, {0.0f, 0.0f, CellWidth, h}, {0.95f, 0.92f, 0.96f, 1.0f});
    parts.buttonView = &face.GetNode().AddComponent<ButtonView>();
    parts.thumbnailSwitchContentsView
        = &Switch("ThumbnailSwitch", face.GetNode(), {20.0f, h * 0.4f, 260.0f, h * 0.55f});
    // Hung from the switch's node and not from On or Off, so changing between those two leaves the
    // picture itself active.
    parts.thumbnail
        = &Picture("Thumbnail", parts.thumbnailSwitchContentsView->GetNode(), {0.0f, 0.0f, 260.0f, h * 0.55f});
    // Without a chapter title the pointer stays as Parts initialises it.
    if (withChapterTitle)
        parts.chapterTitle
            = &build::Label("ChapterTitle", face.GetNode(), {0.0f, h * 0.25f, CellWidth, h * 0.12f}, "", 28);
    parts.title = &build::Label("Title", face.GetNode(), {0.0f, h * 0.1f, CellWidth, h * 0.14f}, "", 32);
    // One box around both switches lets the view hide the pair through a single node.
    engine::Node& badges = build::Box("TalkSelectionBadges", face.GetNode(), {20.0f, 4.0f, 260.0f, h * 0.08f});
    parts.talkSelectionBadgesRoot = &badges;
    parts.happySelectionSwitchContentsView = &Switch("Happy", badges, {0.0f, 0.0f, 40.0f, h * 0.08f});
    parts.loveSelectionSwitchContentsView = &Switch("Love", badges, {60.0f, 0.0f, 40.0f, h * 0.08f});
    parts.ticketIcon = &Picture("TicketIcon", face.GetNode(), {220.0f, h * 0.88f, 60.0f, h * 0.1f}).GetNode();
    // Made last so that the half-transparent shade covers the whole cell. It takes no raycast, so
    // presses on a locked cell still arrive at the face and its button.
    engine::Image& locked
        = build::Panel("Locked", face.GetNode(), {0.0f, 0.0f, CellWidth, h}, {0.0f, 0.0f, 0.0f, 0.5f});
    locked.SetRaycastTarget(false);
    parts.locked = &locked.GetNode();
    auto& view = root.AddComponent<StorySelectStoryCellView>();
    view.SetParts(parts);
    return view;
}

} // namespace

void HomeAssets::BuildStoryCell(engine::Node& root)
{
    root.GetRectTransform()->SetSizeDelta({CellWidth, CellHeight});
    // The list's layout group places cells by their preferred width, so this has to match the size
    // set above.
    root.AddComponent<engine::LayoutElement>().SetPreferredWidth(CellWidth);
    StoryCell(root, CellHeight, true);
}

void HomeAssets::BuildSeparateStoryCell(engine::Node& root)
{
    // Slots share the cell's height evenly: 520 / 2 = 260.
    constexpr int Slots = 2;
    constexpr float SlotHeight = CellHeight / Slots;
    root.GetRectTransform()->SetSizeDelta({CellWidth, CellHeight});
    root.AddComponent<engine::LayoutElement>().SetPreferredWidth(CellWidth);
    std::vector<StorySelectStoryCellView*> cells;
    for (int i = 0; i < Slots; ++i) {
        // As y grows upwards, the index is reversed: slot 0 sits at 260 * (2 - 1 - 0) = 260, the
        // upper half, and slot 1 at 0. The cells vector therefore runs from top to bottom.
        engine::Node& slot = build::Box(
            "Slot" + std::to_string(i), root, {0.0f, SlotHeight * float(Slots - 1 - i), CellWidth, SlotHeight});
        cells.push_back(&StoryCell(slot, SlotHeight, false));
    }
    // The vector holds plain pointers; the views belong to their slot nodes. It is moved away
    // here, so it must not be used afterwards.
    root.AddComponent<StorySelectSeparateStoryCellView>().SetCellViews(std::move(cells));
}

// Lays out the story select from back to front: character pictures, header and buttons, character
// tabs, the story list along the bottom 630 units, and finally the blind. The story cells are not
// built here; the list view receives templates for them.
void HomeAssets::BuildStorySelectView(engine::Node& root)
{
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    engine::Node& screen = canvas.GetNode();
    StorySelectView::Parts parts;
    parts.characterBackground = &Picture("CharacterBackground", screen, FullScreen);
    parts.characterImage = &Picture("CharacterImage", screen, {140.0f, 760.0f, 800.0f, 1000.0f});
    parts.characterNameImage = &Picture("CharacterNameImage", screen, {60.0f, 1560.0f, 400.0f, 120.0f});
    parts.percentageRoot = &build::Box("Percentages", screen, {640.0f, 1560.0f, 400.0f, 160.0f});
    parts.trustPercentText = &build::Label("TrustPercent", *parts.percentageRoot, {0.0f, 80.0f, 400.0f, 80.0f}, "", 36);
    parts.dearPercentText = &build::Label("DearPercent", *parts.percentageRoot, {0.0f, 0.0f, 400.0f, 80.0f}, "", 36);
    parts.headerView = &Header(screen);
    parts.backButton = &Button("BackButton", screen, {20.0f, 1700.0f, 200.0f, 90.0f}, "戻る");
    parts.profileButton = &Button("ProfileButton", screen, {760.0f, 1440.0f, 280.0f, 100.0f}, "プロフィール");
    parts.fullOpenButton = &Button("FullOpenButton", screen, {760.0f, 1330.0f, 280.0f, 100.0f}, "全開放");

    constexpr int Tabs = 4;
    // Tabs of 250 start at 20, 285, 550 and 815, so they stand 15 apart and the last ends at 1065
    // of 1080. At y 640 they clear the list, which ends at 630.
    for (int i = 0; i < Tabs; ++i) {
        engine::Node& tab = build::Panel("CharacterTab" + std::to_string(i), screen,
            {20.0f + 265.0f * float(i), 640.0f, 250.0f, 110.0f}, {0.9f, 0.85f, 0.92f, 1.0f})
                                .GetNode();
        auto& view = tab.AddComponent<StorySelectCharacterTabView>();
        // C++ does not fix the order in which these arguments are evaluated, so the children may
        // be created in a different order. Their rects only touch and do not overlap, so it makes
        // no visible difference; keep it so, or create them beforehand.
        view.SetParts(&Picture("Icon", tab, {10.0f, 10.0f, 90.0f, 90.0f}),
            &build::Label("Name", tab, {100.0f, 50.0f, 150.0f, 50.0f}, "", 28),
            &build::Label("Percentage", tab, {100.0f, 5.0f, 150.0f, 45.0f}, "", 24),
            &tab.AddComponent<engine::PointerDownTrigger>(), &tab.AddComponent<engine::Animator>(TabController()));
        parts.tabViews.push_back(&view);
    }

    // The list is stacked from the top: sub-chapter tabs from 560 to 630, progress from 540 to
    // 556, and the cells' viewport from 0 to 530.
    engine::Node& list = build::Box("StoryList", screen, {0.0f, 0.0f, 1080.0f, 630.0f});
    StorySelectStoryListView::Parts listParts;
    constexpr int SubChapterTabs = 6;
    engine::Node& tabs = build::Box("SubChapterTabs", list, {0.0f, 560.0f, 1080.0f, 70.0f});
    tabs.AddComponent<engine::HorizontalLayoutGroup>();
    for (int i = 0; i < SubChapterTabs; ++i) {
        // The tabs are all created at 0, 0 because the layout group spaces them out; six of 180
        // fill the 1080 width. Each view also receives its LayoutElement, through which its share
        // of the row can be changed.
        engine::Node& tab = build::Panel(
            "SubChapterTab" + std::to_string(i), tabs, {0.0f, 0.0f, 180.0f, 70.0f}, {0.8f, 0.75f, 0.85f, 1.0f})
                                .GetNode();
        auto& view = tab.AddComponent<StorySelectSubChapterTabView>();
        view.SetParts(&tab.AddComponent<engine::LayoutElement>(),
            &build::Label("NameAndCount", tab, {0.0f, 0.0f, 180.0f, 70.0f}, "", 24),
            &tab.AddComponent<engine::PointerDownTrigger>());
        listParts.tabViews.push_back(&view);
    }
    listParts.storyProgress = &Picture("StoryProgress", list, {0.0f, 540.0f, 1080.0f, 16.0f});
    // Lies exactly over the progress picture and is made after it. Being Filled, it can be drawn
    // in part, leaving the rest of the picture below in view.
    listParts.storyProgressMask = &Picture("StoryProgressMask", list, {0.0f, 540.0f, 1080.0f, 16.0f});
    listParts.storyProgressMask->SetType(engine::ImageType::Filled);

    engine::Node& viewport = build::Box("Viewport", list, {0.0f, 0.0f, 1080.0f, 530.0f});
    // Gives the viewport a surface for drags that start in the gaps between cells.
    viewport.AddComponent<InvisibleGraphic>();
    engine::Node& content = build::Box("Content", viewport, {0.0f, 0.0f, 1080.0f, 530.0f});
    auto& layout = content.AddComponent<engine::HorizontalLayoutGroup>();
    // With this spacing three full cells take 3 * 300 + 2 * 10 = 920 and fit in 1080; a fourth
    // makes 1230, and the row has to scroll.
    layout.SetSpacing(10.0f);
    auto& scroll = viewport.AddComponent<engine::ScrollView>();
    scroll.SetViewport(viewport.GetRectTransform());
    scroll.SetContent(content.GetRectTransform());
    scroll.SetHorizontal(true);
    scroll.SetVertical(false);
    listParts.scrollRect = &scroll;
    listParts.cellsRoot = content.GetRectTransform();
    // These templates use the same builders that Register ties to the prefab paths, so a change to
    // a builder reaches the cells made either way.
    listParts.normalStoryCellViewTemplate = std::make_shared<engine::GameObjectTemplate>(
        "StorySelectStoryCellView", engine::TransformKind::Rect, &HomeAssets::BuildStoryCell);
    listParts.separateStoryCellViewTemplate = std::make_shared<engine::GameObjectTemplate>(
        "StorySelectSeparateStoryCellView", engine::TransformKind::Rect, &HomeAssets::BuildSeparateStoryCell);
    listParts.chapterCellView = std::make_shared<engine::GameObjectTemplate>(
        "StorySelectStoryChapterCellView", engine::TransformKind::Rect, &HomeAssets::BuildStoryChapterCell);
    auto& listView = list.AddComponent<StorySelectStoryListView>();
    // The parts are moved into the list view, so listParts has to be complete by now and is not to
    // be read again.
    listView.SetParts(std::move(listParts));
    parts.storyListView = &listView;

    // Added after the list and the header so that it covers them when activated.
    engine::Image& blind = build::Panel("Blind", screen, FullScreen, Color::Black());
    blind.GetNode().SetActive(false);
    parts.blind = &blind.GetNode();

    auto& view = root.AddComponent<StorySelectView>();
    view.SetBaseCameraData(camera.Camera());
    // Comes last because storyListView and blind have just been filled in.
    view.SetParts(parts);
}

} // namespace ostrel
