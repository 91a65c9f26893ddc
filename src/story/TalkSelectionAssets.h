#pragma once

#include <string>

namespace engine {
class Node;
} // namespace engine

namespace ostrel {

class StoryPlayTalkSelectionsView;

// The talk-selection lists of the story play dialog's template: a column of option buttons in
// the middle of the 1080 x 1920 screen, inactive until shown. Each list plays
// "Story_Choices_appear" and "Story_Choices_disappear" on its group's alpha, each button
// "Story_ChoicesButton_choiced" (a short pulse) on its own node.
class TalkSelectionAssets {
public:
    static constexpr int TalkSelectionButtonCount = 4;
    static constexpr int RouteTalkSelectionButtonCount = 3;

    // The ordinary list, named "TalkSelectionsView", as the parent's last child.
    static StoryPlayTalkSelectionsView& BuildTalkSelectionsView(engine::Node& parent);
    // The route list, named "RouteTalkSelectionsView": fewer, larger buttons.
    static StoryPlayTalkSelectionsView& BuildRouteTalkSelectionsView(engine::Node& parent);

private:
    static StoryPlayTalkSelectionsView& BuildList(
        engine::Node& parent, const std::string& name, int buttonCount, float buttonHeight, bool route);
};

} // namespace ostrel
