/*
 * Builds in code the object trees of the gallery screen, its list entries and its three dialogs.
 * Each builder hangs its nodes under the given root, collects pointers to them in a Parts value,
 * and adds the view to the root at the end, where View::InstantiateWithPrefab looks for it.
 * Register ties the four trees that are loaded by path to their builders; the entries' templates
 * go straight to the list views that use them. Animator clips refer to nodes by name, so a node's
 * name and the name in its clip must change together.
 */
#include "gallery/GalleryAssets.h"

#include "gallery/GalleryView.h"
#include "gallery/ImageDetailDialogView.h"
#include "gallery/ProfileCommentDialogView.h"
#include "gallery/ProfileDialogView.h"

#include "framework/ButtonView.h"
#include "framework/InvisibleGraphic.h"
#include "framework/TemplateBuilding.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Node.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <memory>
#include <string>
#include <string_view>

namespace ostrel {
namespace {

using engine::CameraRenderType;
using engine::Color;
using engine::Rect;

// The area that the layouts are measured in. Rectangles are x, y, width and height within the
// parent, and the layouts count y upward from the bottom: the back button at 1780 with height 110
// ends at 1890, 30 below the top.
constexpr Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};
// Frame names the window canvas with this and DialogController aims its fades at it; with two
// different names the fades would miss the canvas group.
constexpr const char* WindowGroup = "WindowCanvas";
const Color Paper {0.98f, 0.96f, 0.92f, 1.0f};
const Color Ink {0.25f, 0.22f, 0.3f, 1.0f};
const Color Soft {0.85f, 0.82f, 0.9f, 1.0f};

// The caption is a child that fills the face, so its rectangle starts at 0, 0 and not at the
// button's own place in the parent. The returned ButtonView sits on the face's node.
ButtonView& Button(const std::string& name, engine::Node& parent, Rect local, const std::string& caption)
{
    engine::Image& face = build::Panel(name, parent, local, Soft);
    build::Label("Label", face.GetNode(), {0.0f, 0.0f, local.width, local.height}, caption, 40).SetColor(Ink);
    return face.GetNode().AddComponent<ButtonView>();
}

engine::Image& Picture(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Node& node = build::Box(name, parent, local);
    auto& image = node.AddComponent<engine::Image>();
    image.SetPreserveAspect(true);
    // Pictures lie over buttons and press triggers, as in the image list cell; as raycast targets
    // they would take the press themselves.
    image.SetRaycastTarget(false);
    return image;
}

// Starts with an empty string, for the caller or the view to fill. The ink colour is a default
// that a caller can replace afterwards, as the image detail dialog does with white on its dark
// background.
engine::Text& Text(const std::string& name, engine::Node& parent, Rect local, int fontSize)
{
    engine::Text& text = build::Label(name, parent, local, "", fontSize);
    text.SetColor(Ink);
    text.SetRaycastTarget(false);
    return text;
}

// A scrolling column whose content lays its children out top to bottom.
engine::Node& Column(const std::string& name, engine::Node& parent, Rect local, float spacing)
{
    engine::Node& viewport = build::Box(name, parent, local);
    viewport.AddComponent<InvisibleGraphic>();
    // The content starts out as large as the viewport and at its origin.
    engine::Node& content = build::Box("Content", viewport, {0.0f, 0.0f, local.width, local.height});
    auto& layout = content.AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(spacing);
    layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
    auto& scroll = viewport.AddComponent<engine::ScrollView>();
    scroll.SetViewport(viewport.GetRectTransform());
    scroll.SetContent(content.GetRectTransform());
    // Entries are stacked top to bottom, so the column scrolls vertically only.
    scroll.SetHorizontal(false);
    scroll.SetVertical(true);
    // Callers get the content and not the viewport: entries have to be children of the node that
    // carries the layout group.
    return content;
}

// States the size a layout group should give the node. The entry builders also set the same
// numbers as the root's size delta and draw their children to them, so a new size has to be
// entered in all of these places.
void Sized(engine::Node& node, float width, float height)
{
    auto& element = node.AddComponent<engine::LayoutElement>();
    element.SetPreferredWidth(width);
    element.SetPreferredHeight(height);
}

// A dialog's window fades in and out; the clips' names are the states.
std::shared_ptr<engine::AnimatorController> DialogController(
    const std::string& name, std::string_view appear, std::string_view disappear)
{
    auto controller = std::make_shared<engine::AnimatorController>(name);
    // Idle has no clip, so it does not change the alpha of 0 that Frame gives the window.
    controller->AddState("Idle");
    // State and clip share the name passed in, which is the view's own animation constant, so a
    // view can play a fade by that constant. The window goes from 0 to 1 in 0.25 and back to 0 in
    // 0.2.
    controller->AddState(std::string(appear), build::Fade(std::string(appear), WindowGroup, 0.0f, 1.0f, 0.25f));
    controller->AddState(std::string(disappear), build::Fade(std::string(disappear), WindowGroup, 1.0f, 0.0f, 0.2f));
    return controller;
}

// The controller is built on the first call and then shared by the animators of all gallery tabs,
// so a change to it would reach every tab. DialogController, in contrast, makes a new one on each
// call.
std::shared_ptr<engine::AnimatorController> TabController()
{
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("GalleryTabView");
        made->AddBool(std::string(GalleryTabView::SelectedParameter));
        // Goes from 0 to 0, which holds the highlight hidden while the tab is not selected.
        // "Highlight" is the name of the child that BuildGalleryView puts under each tab.
        made->AddState("Normal", build::Fade("Normal", "Highlight", 0.0f, 0.0f, 0.1f));
        made->AddState("Selected", build::Fade("Selected", "Highlight", 0.0f, 1.0f, 0.1f));
        const std::string selected(GalleryTabView::SelectedParameter);
        // One bool drives both directions: true leads from Normal to Selected, false leads back.
        made->AddTransition("Normal", "Selected", {{selected, true}});
        made->AddTransition("Selected", "Normal", {{selected, false}});
        return made;
    }();
    return controller;
}

// The cameras and canvases every dialog here has: a dimmed background and a window group the
// animator fades.
struct DialogFrame {
    // These pointers own nothing: they point into the tree under the root passed to Frame and are
    // valid only as long as that tree.
    UICamera* backgroundCamera;
    UICamera* windowCamera;
    engine::Image* background;
    // The window canvas's node. Whatever a dialog hangs under it fades with the window, because
    // the canvas group sits on this node.
    engine::Node* window;
};

// Gives background and window a camera and a canvas each, on two neighbouring modal layers. The
// dimmed panel lies outside the window's canvas group, so the window's fade leaves it alone. Both
// cameras are overlays, unlike the gallery screen's own base camera.
DialogFrame Frame(engine::Node& root, Color dim)
{
    DialogFrame frame {};
    frame.backgroundCamera
        = &build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, CameraRenderType::Overlay);
    frame.windowCamera = &build::Camera("WindowCamera", root, LayerDepth::Modal1Main, CameraRenderType::Overlay);
    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, frame.backgroundCamera->Camera());
    frame.background = &build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, dim);
    engine::Canvas& windowCanvas = build::Canvas(WindowGroup, root, frame.windowCamera->Camera());
    // The window starts invisible and shows once the appear clip has raised the alpha.
    windowCanvas.GetNode().AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
    frame.window = &windowCanvas.GetNode();
    return frame;
}

// A picture set without fades: the profile screens swap sets in place.
CharacterView& Character(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Node& slot = build::Box(name, parent, local);
    CharacterView::Parts parts;
    parts.full = &Picture("Full", slot, {0.0f, 0.0f, local.width, local.height});
    // Centres a 256 square across the slot, with its lower edge 400 below the slot's top. A slot
    // of 480 by 520 gives x = 240 - 128 = 112 and y = 120; one of 500 by 1120 gives 122 and 720. A
    // slot lower than 400 would push the square out at the bottom.
    parts.faceRoot = &build::Box("FaceRoot", slot, {local.width / 2 - 128.0f, local.height - 400.0f, 256.0f, 256.0f});
    // Face and eye fill the same square, so the two pictures have to be drawn to the same frame to
    // line up.
    parts.face = &Picture("Face", *parts.faceRoot, {0.0f, 0.0f, 256.0f, 256.0f});
    parts.eye = &Picture("Eye", *parts.faceRoot, {0.0f, 0.0f, 256.0f, 256.0f});
    CharacterView& view = slot.AddComponent<CharacterView>();
    view.SetParts(parts);
    return view;
}

// Builds two layers over one face, one for the opened state and one for the locked state. Both are
// left active here and both go into the parts, while the button sits on the face below them and so
// belongs to either state.
ProfileDialogIntroductionIconView& IntroductionIcon(const std::string& name, engine::Node& parent, Rect local)
{
    engine::Image& face = build::Panel(name, parent, local, Soft);
    ProfileDialogIntroductionIconView::Parts parts;
    parts.button = &face.GetNode().AddComponent<ButtonView>();
    engine::Node& opened = build::Fill("Opened", face.GetNode());
    // Leaves 10 at the sides and the top and a strip of 40 at the bottom for the number. An icon
    // of 200 by 170 gets a picture of 180 by 120, reaching from y 40 to 160.
    parts.icon = &Picture("Icon", opened, {10.0f, 40.0f, local.width - 20.0f, local.height - 50.0f});
    parts.numText = &Text("NumText", opened, {0.0f, 0.0f, local.width, 40.0f}, 24);
    parts.opened = &opened;
    engine::Node& locked = build::Fill("Locked", face.GetNode());
    Text("Mark", locked, {0.0f, 0.0f, local.width, local.height}, 32).SetText("？");
    parts.locked = &locked;
    auto& view = face.GetNode().AddComponent<ProfileDialogIntroductionIconView>();
    view.SetParts(parts);
    return view;
}

} // namespace

// The key is each view's PrefabPath, the same constant that View::LoadPrefabAsync reads, so a view
// finds its builder without naming it. A new view that is loaded by path needs an entry here; the
// list entries do without one, as their templates are made inside BuildGalleryView.
void GalleryAssets::Register(engine::TemplateRegistry& templates)
{
    templates.Register(std::string(GalleryView::PrefabPath), &BuildGalleryView, engine::TransformKind::Rect);
    templates.Register(
        std::string(ImageDetailDialogView::PrefabPath), &BuildImageDetailDialogView, engine::TransformKind::Rect);
    templates.Register(
        std::string(ProfileDialogView::PrefabPath), &BuildProfileDialogView, engine::TransformKind::Rect);
    templates.Register(
        std::string(ProfileCommentDialogView::PrefabPath), &BuildProfileCommentDialogView, engine::TransformKind::Rect);
}

void GalleryAssets::BuildGalleryView(engine::Node& root)
{
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    engine::Node& screen = build::Panel("Screen", canvas.GetNode(), FullScreen, Paper).GetNode();
    GalleryView::Parts parts;
    parts.backButton = &Button("BackButton", screen, {20.0f, 1780.0f, 200.0f, 110.0f}, "戻る");
    Text("Title", screen, {240.0f, 1780.0f, 600.0f, 110.0f}, 56).SetText("ギャラリー");

    // The order of the captions is the order of the tabs, both on the screen and in tabViews, so
    // it must match whatever reads that list by index.
    const char* captions[] = {"プロフィール", "スチル", "背景", "用語"};
    for (int i = 0; i < 4; ++i) {
        // Four tabs of 270 fill the width of 1080 exactly, the last one reaching from 810 to 1080.
        // A fifth would need narrower tabs.
        engine::Image& face
            = build::Panel(std::string("Tab") + std::to_string(i), screen, {i * 270.0f, 1620.0f, 270.0f, 130.0f}, Soft);
        engine::Node& highlight
            = build::Panel("Highlight", face.GetNode(), {0.0f, 0.0f, 270.0f, 12.0f}, {0.9f, 0.5f, 0.6f, 1.0f})
                  .GetNode();
        // Starts hidden, as in the Normal state. The group lets the tab's clips change the
        // highlight's alpha without touching the label.
        highlight.AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
        Text("Label", face.GetNode(), {0.0f, 12.0f, 270.0f, 118.0f}, 36).SetText(captions[i]);
        auto& tab = face.GetNode().AddComponent<GalleryTabView>();
        // C++ leaves the order of these two AddComponent calls open, so neither component may
        // count on the other being there already.
        tab.SetParts(&face.GetNode().AddComponent<engine::PointerDownTrigger>(),
            &face.GetNode().AddComponent<engine::Animator>(TabController()));
        parts.tabViews.push_back(&tab);
    }

    // Image list, dictionary and profile list all take this same area, one over the other. It ends
    // at 1600, 20 below the row of tabs.
    constexpr Rect ListArea {0.0f, 0.0f, 1080.0f, 1600.0f};
    engine::Node& images = build::Box("ImageList", screen, ListArea);
    engine::Node& cells = Column("Cells", images, {0.0f, 0.0f, 1080.0f, 1600.0f}, 24.0f);
    parts.imageListView = &images.AddComponent<GalleryImageListView>();
    // The view receives a template and the column's content node. The template's entries are 1000
    // wide and the column centres them in 1080, which leaves 40 at each side.
    parts.imageListView->SetParts(std::make_shared<engine::GameObjectTemplate>("GalleryImageListContentView",
                                      engine::TransformKind::Rect, &BuildImageListContentView),
        &cells);

    engine::Node& dictionary = build::Box("Dictionary", screen, ListArea);
    GalleryDictionaryView::Parts words;
    // The word column takes the left 400 with entries 380 wide. The texts for a word start at 420
    // and end at 1060, 20 short of the right edge.
    words.tabViewsRoot = &Column("Words", dictionary, {0.0f, 0.0f, 400.0f, 1600.0f}, 8.0f);
    words.tabTemplate = std::make_shared<engine::GameObjectTemplate>(
        "GalleryDictionaryTabView", engine::TransformKind::Rect, &BuildDictionaryTabView);
    words.title = &Text("Title", dictionary, {420.0f, 1440.0f, 640.0f, 100.0f}, 56);
    words.ruby = &Text("Ruby", dictionary, {420.0f, 1380.0f, 640.0f, 60.0f}, 32);
    words.description = &Text("Description", dictionary, {420.0f, 200.0f, 640.0f, 1160.0f}, 36);
    parts.dictionaryView = &dictionary.AddComponent<GalleryDictionaryView>();
    parts.dictionaryView->SetParts(words);

    engine::Node& profiles = build::Box("ProfileList", screen, ListArea);
    engine::Node& items = Column("Items", profiles, {0.0f, 0.0f, 1080.0f, 1600.0f}, 24.0f);
    parts.profileListView = &profiles.AddComponent<GalleryProfileListView>();
    parts.profileListView->SetParts(std::make_shared<engine::GameObjectTemplate>("GalleryProfileListItemView",
                                        engine::TransformKind::Rect, &BuildProfileListItemView),
        &items);

    // Added after the whole screen is built, when the parts hold their final pointers.
    auto& view = root.AddComponent<GalleryView>();
    view.SetBaseCameraData(camera.Camera());
    view.SetParts(parts);
}

void GalleryAssets::BuildImageListContentView(engine::Node& root)
{
    build::Box("Frame", root, {0.0f, 0.0f, 1000.0f, 560.0f});
    // The root's own rectangle and the layout element's preferred size are set separately, and the
    // two have to agree.
    root.GetRectTransform()->SetSizeDelta({1000.0f, 560.0f});
    Sized(root, 1000.0f, 560.0f);
    GalleryImageListContentView::Parts parts;
    root.AddComponent<InvisibleGraphic>();
    // The button sits on the root, so the whole cell is one press area; the picture above it takes
    // no raycasts.
    parts.buttonView = &root.AddComponent<ButtonView>();
    parts.image = &Picture("Image", root, {0.0f, 0.0f, 1000.0f, 560.0f});
    // Covers the whole cell and comes after the picture among the root's children. Its text is
    // inset by 40 at both sides: 40 + 920 = 960 of 1000.
    engine::Node& locked = build::Panel("Locked", root, {0.0f, 0.0f, 1000.0f, 560.0f}, Soft).GetNode();
    parts.locked = &locked;
    parts.lockedText = &Text("LockedText", locked, {40.0f, 180.0f, 920.0f, 200.0f}, 40);
    root.AddComponent<GalleryImageListContentView>().SetParts(parts);
}

void GalleryAssets::BuildDictionaryTabView(engine::Node& root)
{
    root.GetRectTransform()->SetSizeDelta({380.0f, 110.0f});
    Sized(root, 380.0f, 110.0f);
    root.AddComponent<InvisibleGraphic>();
    engine::Node& selected = build::Panel("Selected", root, {0.0f, 0.0f, 380.0f, 110.0f}, Soft).GetNode();
    // A new entry starts unselected: the marker exists but stays inactive until it is switched on.
    selected.SetActive(false);
    engine::Text& name = Text("Name", root, {20.0f, 0.0f, 340.0f, 110.0f}, 40);
    root.AddComponent<GalleryDictionaryTabView>().SetParts(
        &name, &selected, &root.AddComponent<engine::PointerDownTrigger>());
}

void GalleryAssets::BuildProfileListItemView(engine::Node& root)
{
    root.GetRectTransform()->SetSizeDelta({1000.0f, 520.0f});
    Sized(root, 1000.0f, 520.0f);
    GalleryProfileListItemView::Parts parts;
    parts.bgImage = &build::Panel("Bg", root, {0.0f, 0.0f, 1000.0f, 520.0f}, Color::White());
    // The trigger is on the background and not on the root. Character and name picture lie over it
    // but are no raycast targets, so a press on them counts as a press on the entry.
    parts.pointerDown = &parts.bgImage->GetNode().AddComponent<engine::PointerDownTrigger>();
    // In this slot of 480 by 520 the face square lies at 112, 120.
    parts.characterView = &Character("Character", root, {500.0f, 0.0f, 480.0f, 520.0f});
    parts.nameLabel = &Picture("NameLabel", root, {40.0f, 180.0f, 440.0f, 160.0f});
    root.AddComponent<GalleryProfileListItemView>().SetParts(parts);
}

void GalleryAssets::BuildImageDetailDialogView(engine::Node& root)
{
    // Dims more strongly than the two profile dialogs, with 0.8 against their 0.6.
    DialogFrame frame = Frame(root, {0.0f, 0.0f, 0.0f, 0.8f});
    ImageDetailDialogView::Parts parts;
    parts.image = &Picture("Image", *frame.window, {0.0f, 560.0f, 1080.0f, 1000.0f});
    parts.unlockStoryText = &Text("UnlockStoryText", *frame.window, {40.0f, 420.0f, 1000.0f, 100.0f}, 40);
    // The text stands directly on the dark background with no paper panel behind it, so the
    // default ink would be hard to read.
    parts.unlockStoryText->SetColor(Color::White());
    // The two buttons are placed evenly: 120 free at each side and 80 between them, as the first
    // ends at 500 and the second runs from 580 to 960.
    parts.closeButton = &Button("CloseButton", *frame.window, {120.0f, 200.0f, 380.0f, 130.0f}, "閉じる");
    parts.storyButton = &Button("StoryButton", *frame.window, {580.0f, 200.0f, 380.0f, 130.0f}, "ストーリーへ");
    // The animator goes on the root, the parent of the window canvas that its clips name, just as
    // a tab's animator sits on the parent of its highlight.
    parts.animator = &root.AddComponent<engine::Animator>(DialogController("ImageDetailDialogView",
        ImageDetailDialogView::AppearAnimationName, ImageDetailDialogView::DisappearAnimationName));
    auto& view = root.AddComponent<ImageDetailDialogView>();
    view.SetCameras(frame.backgroundCamera, frame.windowCamera);
    view.SetBackground(frame.background);
    view.SetParts(parts);
}

void GalleryAssets::BuildProfileDialogView(engine::Node& root)
{
    DialogFrame frame = Frame(root, {0.0f, 0.0f, 0.0f, 0.6f});
    // Leaves 40 at each side and 120 above and below: 120 + 1680 = 1800 of 1920. The rectangles
    // that follow are measured from this panel and not from the screen.
    engine::Node& window = build::Panel("Window", *frame.window, {40.0f, 120.0f, 1000.0f, 1680.0f}, Paper).GetNode();
    ProfileDialogView::Parts parts;
    parts.bg = &Picture("Bg", window, {500.0f, 560.0f, 500.0f, 1120.0f});
    // Has the same rectangle as the background picture, so the character stands exactly in front
    // of it.
    parts.characterView = &Character("Character", window, {500.0f, 560.0f, 500.0f, 1120.0f});
    parts.closeButton = &Button("CloseButton", window, {780.0f, 1560.0f, 200.0f, 100.0f}, "閉じる");

    engine::Node& normal = build::Box("NormalLeftRoot", window, {0.0f, 560.0f, 500.0f, 1120.0f});
    parts.normalLeftRoot = &normal;
    parts.ruby = &Text("Ruby", normal, {30.0f, 1010.0f, 460.0f, 50.0f}, 28);
    parts.name = &Text("Name", normal, {30.0f, 920.0f, 460.0f, 90.0f}, 56);
    parts.schoolGrade = &Text("SchoolGrade", normal, {30.0f, 850.0f, 460.0f, 60.0f}, 32);
    parts.height = &Text("Height", normal, {30.0f, 780.0f, 460.0f, 60.0f}, 32);
    parts.personality = &Text("Personality", normal, {30.0f, 640.0f, 460.0f, 130.0f}, 30);
    parts.hobby = &Text("Hobby", normal, {30.0f, 500.0f, 460.0f, 130.0f}, 30);
    parts.like = &Text("Like", normal, {30.0f, 360.0f, 460.0f, 130.0f}, 30);
    parts.dislike = &Text("Dislike", normal, {30.0f, 220.0f, 460.0f, 130.0f}, 30);
    parts.career = &Text("Career", normal, {30.0f, 40.0f, 360.0f, 170.0f}, 30);
    parts.careerChangeLockedButton = &Button("CareerChangeLockedButton", normal, {400.0f, 90.0f, 90.0f, 90.0f}, "鍵");

    // Takes the same place as the normal left side, as an alternative to it with fewer fields.
    // Both roots go into the parts so that the view can switch between them; a change of place has
    // to be made to both.
    engine::Node& akari = build::Box("AkariLeftRoot", window, {0.0f, 560.0f, 500.0f, 1120.0f});
    parts.akariLeftRoot = &akari;
    parts.akariRuby = &Text("AkariRuby", akari, {30.0f, 1010.0f, 460.0f, 50.0f}, 28);
    parts.akariName = &Text("AkariName", akari, {30.0f, 920.0f, 460.0f, 90.0f}, 56);
    parts.akariSchoolGrade = &Text("AkariSchoolGrade", akari, {30.0f, 850.0f, 460.0f, 60.0f}, 32);
    parts.akariCareer = &Text("AkariCareer", akari, {30.0f, 600.0f, 360.0f, 200.0f}, 30);
    parts.akariCareerChangeLockedButton
        = &Button("AkariCareerChangeLockedButton", akari, {400.0f, 660.0f, 90.0f, 90.0f}, "鍵");

    parts.playerIntroductionLabel = &Text("PlayerIntroductionLabel", window, {30.0f, 480.0f, 940.0f, 60.0f}, 32);
    parts.characterIntroductionLabel = &Text("CharacterIntroductionLabel", window, {30.0f, 230.0f, 940.0f, 60.0f}, 32);
    for (int i = 0; i < IntroductionSlots; ++i) {
        // Icons are 200 wide and start 240 apart, at 30, 270, 510 and 750. The window's 1000 holds
        // four of them, the last ending at 950; a fifth would start at 990 and run over the edge.
        const float x = 30.0f + i * 240.0f;
        // Both rows are filled in the same pass, so equal indexes stand in the same column. The
        // player's row reaches up to 470 and the character's to 220, each 10 below its label.
        parts.playerIntroductionIconViews.push_back(
            &IntroductionIcon("PlayerIntroductionIcon" + std::to_string(i), window, {x, 300.0f, 200.0f, 170.0f}));
        parts.characterIntroductionIconViews.push_back(
            &IntroductionIcon("CharacterIntroductionIcon" + std::to_string(i), window, {x, 50.0f, 200.0f, 170.0f}));
    }

    engine::Node& tabs = build::Box("StyleTabBar", window, {520.0f, 580.0f, 460.0f, 100.0f});
    parts.styleTabBar = &tabs.AddComponent<TabBar>();
    const char* styles[] = {"通常", "変身"};
    for (int i = 0; i < 2; ++i) {
        // Two items of 220 with a gap of 10 end at 450, inside the bar's 460.
        const Rect place {i * 230.0f, 0.0f, 220.0f, 100.0f};
        TabBar::Content content;
        // The on and off panels share one place and one caption, so switching between them changes
        // the colour only. Both are left active here and handed to the view in the order of the
        // captions.
        engine::Image& on = build::Panel(std::string("On") + std::to_string(i), tabs, place, {0.9f, 0.5f, 0.6f, 1.0f});
        Text("Label", on.GetNode(), {0.0f, 0.0f, 220.0f, 100.0f}, 36).SetText(styles[i]);
        engine::Image& off = build::Panel(std::string("Off") + std::to_string(i), tabs, place, Soft);
        Text("Label", off.GetNode(), {0.0f, 0.0f, 220.0f, 100.0f}, 36).SetText(styles[i]);
        content.tabBarItemOn = &on.GetNode();
        content.tabBarItemOff = &off.GetNode();
        parts.styleTabBarContents.push_back(content);
    }
    parts.changePoseButton = &Button("ChangePoseButton", window, {860.0f, 700.0f, 120.0f, 100.0f}, "ポーズ");

    parts.animator = &root.AddComponent<engine::Animator>(DialogController(
        "ProfileDialogView", ProfileDialogView::AppearAnimationName, ProfileDialogView::DisappearAnimationName));
    auto& view = root.AddComponent<ProfileDialogView>();
    view.SetCameras(frame.backgroundCamera, frame.windowCamera);
    view.SetBackground(frame.background);
    // Moved because the parts carry lists of icons and tab contents; they must not be used after
    // this call.
    view.SetParts(std::move(parts));
}

void GalleryAssets::BuildProfileCommentDialogView(engine::Node& root)
{
    DialogFrame frame = Frame(root, {0.0f, 0.0f, 0.0f, 0.6f});
    ProfileCommentDialogView::Parts parts;
    // Turns the entire dimmed background into a second button beside the visible one in the
    // window.
    parts.closeButton2 = &frame.background->GetNode().AddComponent<ButtonView>();
    // Centred with 140 free at each side. Its lower edge at 760 lies below the window's top at 240
    // + 620 = 860, so the two overlap by 100, and the window is added after the character.
    parts.characterView = &Character("Character", *frame.window, {140.0f, 760.0f, 800.0f, 1100.0f});
    engine::Node& window = build::Panel("Window", *frame.window, {60.0f, 240.0f, 960.0f, 620.0f}, Paper).GetNode();
    parts.title = &Text("Title", window, {40.0f, 500.0f, 880.0f, 90.0f}, 44);
    parts.text = &Text("Text", window, {40.0f, 180.0f, 880.0f, 300.0f}, 36);
    // Centred in the window's 960, with 330 at both sides. It ends at 150, leaving 30 to the text
    // above, which starts at 180.
    parts.closeButton = &Button("CloseButton", window, {330.0f, 30.0f, 300.0f, 120.0f}, "閉じる");
    parts.animator = &root.AddComponent<engine::Animator>(DialogController("ProfileCommentDialogView",
        ProfileCommentDialogView::AppearAnimationName, ProfileCommentDialogView::DisappearAnimationName));
    auto& view = root.AddComponent<ProfileCommentDialogView>();
    view.SetCameras(frame.backgroundCamera, frame.windowCamera);
    view.SetBackground(frame.background);
    view.SetParts(parts);
}

} // namespace ostrel
