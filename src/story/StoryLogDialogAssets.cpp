/*
 * Builds the story log's node tree in code and registers its builder under the view's prefab path.
 * The root builder makes the backdrop and the window on separate cameras and canvases, then the
 * scrolling column, and hands the collected parts to the view. The entry builders are not called
 * there: they are wrapped in templates that the view instantiates for each entry or card. An
 * entry's layout element goes to its view, which sets the preferred height from the text, and the
 * column and its fitter turn those heights into the content's height.
 */
#include "story/StoryLogDialogAssets.h"

#include "story/StoryLogDialogMonologueView.h"
#include "story/StoryLogDialogSerifView.h"
#include "story/StoryLogDialogTipsView.h"
#include "story/StoryLogDialogView.h"

#include "framework/ButtonView.h"
#include "framework/TemplateBuilding.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/PointerDownTrigger.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <memory>
#include <string>

namespace ostrel {
namespace {

using engine::Color;
using engine::Rect;

// The backdrop's rect, and the space in which the window's own rect is placed.
constexpr Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};
// Gap between neighbouring entries; it counts towards the content's height, so also towards when
// the log can scroll.
constexpr float EntrySpacing = 24.0f;

// A node stretched over its parent with the margins, so it follows the parent's height.
engine::Node& Inset(const std::string& name, engine::Node& parent, float left, float right, float top, float bottom)
{
    engine::Node& node = engine::Node::CreateRect(name, &parent);
    engine::RectTransform& rect = *node.GetRectTransform();
    rect.Stretch();
    // On a stretched rect the size delta is relative to the parent: margins of 180 and 20 in an
    // 880 wide entry leave 680.
    rect.SetSizeDelta({-(left + right), -(top + bottom)});
    // Uneven margins move the centre by half their difference: left 180 and right 20 shift it by
    // 80, top 90 and bottom 20 by -35, as y grows upwards.
    rect.SetAnchoredPosition({(left - right) / 2.0f, (bottom - top) / 2.0f});
    return node;
}

// A node pinned to its parent's upper left corner.
engine::Node& TopLeft(const std::string& name, engine::Node& parent, float left, float top, float width, float height)
{
    engine::Node& node = engine::Node::CreateRect(name, &parent);
    engine::RectTransform& rect = *node.GetRectTransform();
    // Both anchors share one point, so the size delta below is the plain size and does not follow
    // the parent's.
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    // Negated because y grows upwards while `top` is a distance down from the parent's upper edge.
    rect.SetAnchoredPosition({left, -top});
    rect.SetSizeDelta({width, height});
    return node;
}

engine::Text& EntryText(engine::Node& node, int fontSize)
{
    engine::Text& text = node.AddComponent<engine::Text>();
    text.SetFontSize(fontSize);
    text.SetAlignment(engine::TextAnchor::UpperLeft);
    // Touches pass through the text to the entry's panel, where a drag can begin.
    text.SetRaycastTarget(false);
    return text;
}

// An entry's root: as wide as the column, its height the layout's; the panel lets a drag that
// starts on it reach the scroll view.
engine::LayoutElement& EntryRoot(engine::Node& root, Color color)
{
    engine::RectTransform& rect = *root.GetRectTransform();
    // The width must be right from the start, since the views measure their text against it as
    // soon as they are filled. The height is only a starting value until a view sets the preferred
    // height.
    rect.SetSizeDelta({StoryLogDialogAssets::EntryWidth, 200.0f});
    root.AddComponent<engine::Image>().SetColor(color);
    return root.AddComponent<engine::LayoutElement>();
}

void BuildMonologue(engine::Node& root)
{
    engine::LayoutElement& layout = EntryRoot(root, {1.0f, 1.0f, 1.0f, 0.08f});
    // The margins of 20 above and below make up the monologue view's FrameHeight of 40; change
    // them together.
    engine::Text& text = EntryText(Inset("Text", root, 20.0f, 20.0f, 20.0f, 20.0f), 40);
    root.AddComponent<StoryLogDialogMonologueView>().SetParts(text, layout);
}

void BuildSerif(engine::Node& root)
{
    StoryLogDialogSerifView::Parts parts;
    parts.layout = &EntryRoot(root, {1.0f, 1.0f, 1.0f, 0.12f});
    // The icon ends at 160 from the top; with 20 below it, that is the serif view's MinimumHeight
    // of 180.
    engine::Image& icon = TopLeft("Icon", root, 20.0f, 20.0f, 140.0f, 140.0f).AddComponent<engine::Image>();
    icon.SetRaycastTarget(false);
    icon.SetPreserveAspect(true);
    parts.icon = &icon;
    parts.speaker = &EntryText(TopLeft("Speaker", root, 180.0f, 20.0f, 680.0f, 60.0f), 36);
    parts.speaker->SetColor({1.0f, 0.85f, 0.9f, 1.0f});
    // 90 above and 20 below make up the serif view's FrameHeight of 110. The left margin of 180
    // clears the icon, which ends at 160.
    parts.text = &EntryText(Inset("Text", root, 180.0f, 20.0f, 90.0f, 20.0f), 40);
    root.AddComponent<StoryLogDialogSerifView>().SetParts(parts);
}

void BuildTips(engine::Node& root)
{
    engine::LayoutElement& layout = EntryRoot(root, {0.95f, 0.9f, 0.7f, 0.2f});
    engine::Text& word = EntryText(TopLeft("Word", root, 40.0f, 20.0f, 800.0f, 60.0f), 36);
    // 100 above, which clears the word's line ending at 80, and 20 below make up the tips view's
    // FrameHeight of 120.
    engine::Text& description = EntryText(Inset("Description", root, 40.0f, 40.0f, 100.0f, 20.0f), 32);
    root.AddComponent<StoryLogDialogTipsView>().SetParts(word, description, layout);
}

// These templates are not put in the registry; the view holds them by shared pointer and
// instantiates from them directly.
std::shared_ptr<const engine::GameObjectTemplate> EntryTemplate(
    const std::string& name, engine::GameObjectTemplate::Build build)
{
    return std::make_shared<const engine::GameObjectTemplate>(name, engine::TransformKind::Rect, std::move(build));
}

} // namespace

void StoryLogDialogAssets::Register(engine::TemplateRegistry& templates)
{
    templates.Register(
        std::string(StoryLogDialogView::PrefabPath), &BuildStoryLogDialogView, engine::TransformKind::Rect);
}

void StoryLogDialogAssets::BuildStoryLogDialogView(engine::Node& root)
{
    UICamera& backgroundCamera
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, engine::CameraRenderType::Overlay);
    UICamera& windowCamera
        = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, engine::CameraRenderType::Overlay);

    StoryLogDialogView::Parts parts;
    engine::Canvas& backgroundCanvas = build::Canvas("BackgroundCanvas", root, backgroundCamera.Camera());
    engine::Image& background
        = build::Panel("Background", backgroundCanvas.GetNode(), FullScreen, {0.0f, 0.0f, 0.0f, 0.7f});
    // Only the backdrop carries the trigger; the window lives on another canvas and closes the log
    // through its button.
    parts.closeArea = &background.GetNode().AddComponent<engine::PointerDownTrigger>();

    engine::Canvas& windowCanvas = build::Canvas("WindowCanvas", root, windowCamera.Camera());
    // The window's 1600 units of height are split by y into the button (40 to 150), the scroll
    // area (180 to 1460) and the title (1480 to 1580).
    engine::Node& window
        = build::Panel("Window", windowCanvas.GetNode(), {60.0f, 160.0f, 960.0f, 1600.0f}, {0.1f, 0.08f, 0.12f, 0.95f})
              .GetNode();
    build::Label("Title", window, {0.0f, 1480.0f, 960.0f, 100.0f}, "ログ", 52);

    engine::Node& scroll = build::Box("Scroll", window, {40.0f, 180.0f, EntryWidth, ViewportHeight});
    // Clips the entries that reach beyond the viewport.
    scroll.AddComponent<engine::RectMask2D>();
    auto& scrollView = scroll.AddComponent<engine::ScrollView>();
    scrollView.SetHorizontal(false);
    scrollView.SetMovementType(engine::ScrollView::MovementType::Clamped);
    engine::Node& content = engine::Node::CreateRect("Content", &scroll);
    engine::RectTransform& contentRect = *content.GetRectTransform();
    contentRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    // With the pivot on the upper edge the content grows downwards as entries are added. The
    // view's scroll formula relies on it: entries have negative local heights counted from the
    // top.
    contentRect.SetPivot({0.5f, 1.0f});
    contentRect.SetSizeDelta({0.0f, 0.0f});
    auto& column = content.AddComponent<engine::VerticalLayoutGroup>();
    column.SetSpacing(EntrySpacing);
    // Entries keep their preferred heights instead of being stretched to share spare space.
    column.SetChildForceExpandHeight(false);
    // The content becomes as high as its entries and gaps. One-line narration (100), speech (180)
    // and a card (168) with two gaps of 24 give 496, below the viewport's 1280, so nothing
    // scrolls.
    content.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    scrollView.SetContent(&contentRect);
    // The same rect is the scroll view's content and the parent under which the view creates
    // entries.
    parts.scrollRoot = &contentRect;
    parts.scrollView = &scrollView;

    engine::Image& closeFace = build::Panel("CloseButton", window, {320.0f, 40.0f, 320.0f, 110.0f}, Color::White());
    build::Label("Label", closeFace.GetNode(), {0.0f, 0.0f, 320.0f, 110.0f}, "閉じる", 40).SetColor(Color::Black());
    parts.closeButton = &closeFace.GetNode().AddComponent<ButtonView>();

    parts.monologueTemplate = EntryTemplate("StoryLogDialogMonologueView", &BuildMonologue);
    parts.serifTemplate = EntryTemplate("StoryLogDialogSerifView", &BuildSerif);
    parts.tipsTemplate = EntryTemplate("StoryLogDialogTipsView", &BuildTips);

    auto& view = root.AddComponent<StoryLogDialogView>();
    view.SetCameras(&backgroundCamera, &windowCamera);
    view.SetBackground(&background);
    // Ends the use of `parts`: the templates' shared pointers move into the view.
    view.SetParts(std::move(parts));
}

} // namespace ostrel
