#pragma once

#include <string_view>

namespace engine {
class Camera;
class Canvas;
class Node;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

class StillView;
class StoryPlayView;
class TimelineView;

// The story stage's object tree and the particle templates under "Effects/".
//
// The stage is built at 1080 x 1920 in three canvases drawn by one camera, from back to front:
//   StageCanvas: the field (background, then the left, centre and right characters), the
//     particle root, the full-screen tap area, the still, the timeline host (with its own tap
//     screen), the flash, the cover without UI and the blind;
//   UICanvas: the left-top notice, the place banner and the text window; the dialog adds its
//     menu, buttons and talk selections here, and hides the UI by disabling this canvas, which
//     leaves the tap area below it hittable;
//   CoverCanvas: the cover with UI, over everything.
// Covers, flash, blind and the text window take no input.
//
// Animator states: the field "Default", "Story_Shake_horizontal", "Story_Shake_vertical",
// "Story_Zoom_in"; each character "FadeIn", "FadeOut", "WarpFade", "Story_Character_Jump",
// "Story_Character_Shake"; the notice "Story_StoryNum_appear"; the place banner
// "Story_SpotName_appear"; the text window follows its bools "ShowSerif" and "ShowDescriptive".
class StoryAssets {
public:
    static constexpr int StageSortOrder = 0;
    static constexpr int UiSortOrder = 10;
    static constexpr int CoverSortOrder = 20;

    // The parts a dialog holding the stage reaches.
    struct Stage {
        StoryPlayView* storyPlayView = nullptr;
        StillView* stillView = nullptr;
        TimelineView* timelineView = nullptr;
        engine::Node* blind = nullptr;
        engine::Canvas* uiRootCanvas = nullptr;
    };

    // The stage as a new child "StoryPlayView" of the parent, drawn by the camera.
    static Stage BuildStage(engine::Node& parent, engine::Camera* camera);

    // The "Effects/" particle templates.
    static void Register(engine::TemplateRegistry& templates);
    static void BuildParticleEffect(engine::Node& root, bool looping, float duration, float lifetime);
};

} // namespace ostrel
