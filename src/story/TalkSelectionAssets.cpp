/*
 * Builds the two option lists as node trees: a full-size list node whose buttons are stacked
 * downwards from a computed top, with animators that fade the list and pulse a button. The public
 * methods differ only in the name, count, height and route flag they pass to BuildList, which
 * makes each button through BuildButton and hands them all to the list's view.
 */
#include "story/TalkSelectionAssets.h"

#include "story/StoryPlayTalkSelectionView.h"
#include "story/StoryPlayTalkSelectionsView.h"

#include "framework/TemplateBuilding.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerDownTrigger.h"

#include <memory>
#include <vector>

namespace ostrel {
namespace {

using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::Color;

constexpr float ListSeconds = 0.3f;
constexpr float ChoicedSeconds = 0.4f;
constexpr float ButtonWidth = 880.0f;
constexpr float ButtonSpacing = 40.0f;

std::shared_ptr<engine::AnimatorController> ListController()
{
    // Made on the first call and then shared by both lists, so a change to this controller reaches
    // both. Idle has no clip and animates nothing.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("StoryTalkSelections");
        made->AddState("Idle");
        made->AddState(std::string(StoryPlayTalkSelectionsView::AppearAnimationName),
            build::Fade(std::string(StoryPlayTalkSelectionsView::AppearAnimationName), "", 0.0f, 1.0f, ListSeconds));
        made->AddState(std::string(StoryPlayTalkSelectionsView::CloseAnimationName),
            build::Fade(std::string(StoryPlayTalkSelectionsView::CloseAnimationName), "", 1.0f, 0.0f, ListSeconds));
        return made;
    }();
    return controller;
}

std::shared_ptr<engine::AnimatorController> ButtonController()
{
    // One controller serves every button of both lists.
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("StoryTalkSelectionButton");
        made->AddState("Idle");
        auto clip = std::make_shared<engine::AnimationClip>(
            std::string(StoryPlayTalkSelectionView::SelectAnimationName), ChoicedSeconds);
        // Both axes follow the same curve, so the button keeps its proportions: scale 1 at 0 s,
        // 1.08 at 0.2 s and 1 again at 0.4 s, which leaves no lasting change in size.
        for (AnimatedProperty property : {AnimatedProperty::ScaleX, AnimatedProperty::ScaleY})
            clip->SetCurve(
                "", property, AnimationCurve({{0.0f, 1.0f}, {ChoicedSeconds / 2.0f, 1.08f}, {ChoicedSeconds, 1.0f}}));
        made->AddState(std::string(StoryPlayTalkSelectionView::SelectAnimationName), clip);
        return made;
    }();
    return controller;
}

StoryPlayTalkSelectionView& BuildButton(engine::Node& list, int index, float top, float height, bool route)
{
    // The top argument is the button's upper edge and y grows upwards, hence top - height. Across,
    // (1080 - 880) / 2 leaves 100 units on either side.
    engine::Image& face = build::Panel("Selection" + std::to_string(index), list,
        {(1080.0f - ButtonWidth) / 2.0f, top - height, ButtonWidth, height},
        route ? Color {0.95f, 0.75f, 0.82f, 1.0f} : Color {1.0f, 1.0f, 1.0f, 1.0f});
    engine::Node& node = face.GetNode();
    StoryPlayTalkSelectionView::Parts parts;
    parts.bg = &face;
    parts.canvasGroup = &node.AddComponent<engine::CanvasGroup>();
    parts.pointerDown = &node.AddComponent<engine::PointerDownTrigger>();
    parts.text = &build::Label("Text", node, {40.0f, 0.0f, ButtonWidth - 80.0f, height}, "", route ? 48 : 40);
    parts.text->SetColor(Color::Black());
    // Sits 20 units in from the button's right and upper edges: x runs from 810 to 860 of 880.
    engine::Image& mark = build::Panel(
        "Selected", node, {ButtonWidth - 70.0f, height - 70.0f, 50.0f, 50.0f}, Color {0.9f, 0.4f, 0.55f, 1.0f});
    // The mark lies over the button's face; taking it out of touch hits keeps it from standing
    // between the finger and the button.
    mark.SetRaycastTarget(false);
    parts.selected = &mark.GetNode();
    parts.animator = &node.AddComponent<engine::Animator>(ButtonController());
    auto& view = node.AddComponent<StoryPlayTalkSelectionView>();
    view.SetParts(parts);
    return view;
}

} // namespace

StoryPlayTalkSelectionsView& TalkSelectionAssets::BuildTalkSelectionsView(engine::Node& parent)
{
    return BuildList(parent, "TalkSelectionsView", TalkSelectionButtonCount, 150.0f, false);
}

StoryPlayTalkSelectionsView& TalkSelectionAssets::BuildRouteTalkSelectionsView(engine::Node& parent)
{
    return BuildList(parent, "RouteTalkSelectionsView", RouteTalkSelectionButtonCount, 200.0f, true);
}

StoryPlayTalkSelectionsView& TalkSelectionAssets::BuildList(
    engine::Node& parent, const std::string& name, int buttonCount, float buttonHeight, bool route)
{
    engine::Node& list = build::Fill(name, parent);
    // The appear state fades up from 0, so starting there avoids a flash at full strength when the
    // list is activated.
    list.AddComponent<engine::CanvasGroup>().SetAlpha(0.0f);
    // The column centred a little above the middle, clear of the text window.
    const float columnHeight = buttonCount * buttonHeight + (buttonCount - 1) * ButtonSpacing;
    // The upper edge of the first button. Four buttons of 150 with three gaps of 40 make 720, so
    // the ordinary column runs from 1460 down to 740; three of 200 with two gaps make 680, so the
    // route column runs from 1440 down to 760. Both are centred on 1100.
    float top = 1100.0f + columnHeight / 2.0f;
    std::vector<StoryPlayTalkSelectionView*> buttons;
    for (int i = 0; i < buttonCount; ++i) {
        buttons.push_back(&BuildButton(list, i, top, buttonHeight, route));
        top -= buttonHeight + ButtonSpacing;
    }
    auto& animator = list.AddComponent<engine::Animator>(ListController());
    auto& view = list.AddComponent<StoryPlayTalkSelectionsView>();
    // The buttons go over in order from top to bottom, index 0 being the uppermost.
    view.SetParts(std::move(buttons), animator);
    list.SetActive(false);
    return view;
}

} // namespace ostrel
