#pragma once

#include "engine/assets/VideoClip.h"

#include <memory>

namespace engine {
class Node;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

// The templates of the story player's small dialogs, "UI/Prefabs/StoryTitleAnimationView",
// "UI/Prefabs/MovieDialogView" and "UI/Prefabs/StorySettingDialogView", with the animator
// states their views play.
class StoryDialogAssets {
public:
    // The movie dialog plays the given movie, or the stand-in one.
    static void Register(engine::TemplateRegistry& templates, std::shared_ptr<const engine::VideoClip> movie = nullptr);

    static void BuildStoryTitleAnimationView(engine::Node& root);
    static void BuildMovieDialogView(engine::Node& root, std::shared_ptr<const engine::VideoClip> movie);
    static void BuildStorySettingDialogView(engine::Node& root);

    // The game's movie while no encoded one is shipped: fifteen silent seconds of 30 pictures a
    // second, made once.
    static std::shared_ptr<const engine::VideoClip> StandInMovie();
};

} // namespace ostrel
