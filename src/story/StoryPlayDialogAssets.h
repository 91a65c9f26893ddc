#pragma once

namespace engine {
class Node;
} // namespace engine

namespace ostrel {

class StoryPlayAutoButtonView;
class StoryPlayMenuView;

// The parts of the story play dialog's template that the dialog adds over the stage: the menu
// with its toggle and five buttons in the top right corner, and the auto button above the
// text window's right end, both laid out on the 1080 x 1920 UI canvas.
//
// Animator states: the menu "Story_Menu_open" and "Story_Menu_close" on its buttons' group
// (closed, the buttons are inactive, so a touch there reaches the stage below); the auto
// button "Story_AutoButton_tap" (its lamp lit) and "Story_AutoButton_default".
class StoryPlayDialogAssets {
public:
    // The menu, named "Menu", as the parent's last child.
    static StoryPlayMenuView& BuildMenu(engine::Node& parent);
    // The auto button, named "AutoButton", as the parent's last child.
    static StoryPlayAutoButtonView& BuildAutoButton(engine::Node& parent);
};

} // namespace ostrel
