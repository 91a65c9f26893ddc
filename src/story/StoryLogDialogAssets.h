#pragma once

namespace engine {
class Node;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

// The story log's template, "UI/Prefabs/StoryLogDialogView": a dimmed backdrop that closes the
// log when touched, a window with a close button and a scrolling column of entries (narration,
// speech with the speaker's icon, and word cards), each as high as its text needs.
class StoryLogDialogAssets {
public:
    static void Register(engine::TemplateRegistry& templates);
    static void BuildStoryLogDialogView(engine::Node& root);

    static constexpr float EntryWidth = 880.0f;
    static constexpr float ViewportHeight = 1280.0f;
};

} // namespace ostrel
