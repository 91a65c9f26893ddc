#pragma once

#include <string_view>

namespace engine {
class Node;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

class StoryPlayAutoButtonView;
class StoryPlayMenuView;

// The story play dialog's template, "UI/Prefabs/StoryPlayDialogView": a background camera
// with a black background, the window camera "Window Camera UI" that draws the stage with its
// three canvases (see StoryAssets), and on the stage's UI canvas the menu with its toggle and
// five buttons in the top right corner, the auto button above the text window's right end, the
// back area, which stays inactive, and the two talk-selection lists (see TalkSelectionAssets).
// The UI canvas's animator fades the UI out and back on its bool "Show"; faded out, the UI lets
// touches through to the stage's tap area. The screenshot hook captures after the window camera
// has drawn.
//
// Animator states: the menu "Story_Menu_open" and "Story_Menu_close" on its buttons' group
// (closed, the buttons are inactive, so a touch there reaches the stage below); the auto
// button "Story_AutoButton_tap" (its lamp lit) and "Story_AutoButton_default".
class StoryPlayDialogAssets {
public:
    static constexpr std::string_view WindowCameraName = "Window Camera UI";
    static constexpr std::string_view ShowParameter = "Show";
    static constexpr float UiFadeSeconds = 0.2f;

    static void Register(engine::TemplateRegistry& templates);
    static void BuildStoryPlayDialogView(engine::Node& root);

    // The menu, named "Menu", as the parent's last child.
    static StoryPlayMenuView& BuildMenu(engine::Node& parent);
    // The auto button, named "AutoButton", as the parent's last child.
    static StoryPlayAutoButtonView& BuildAutoButton(engine::Node& parent);
};

} // namespace ostrel
