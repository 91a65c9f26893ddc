#pragma once

#include <string>

namespace ostrel {

// The reading settings that the stage consults while a story plays. Shared between the story's
// model and the stage's running paragraph.
class StoryPlaySetting {
public:
    // Auto mode is on: the text's waits end by time instead of a tap.
    bool IsAuto = false;
    // While set, a paragraph's display waits after starting the character change.
    bool PauseFirstFlame = false;
    // Shown once in the left-top notice by the next paragraph, then emptied.
    std::string NoticeTitle;
    // The reader hid the window and buttons.
    bool UiHidden = false;
};

} // namespace ostrel
