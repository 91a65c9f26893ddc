#pragma once

namespace engine {
class Node;
class Scene;
class SceneManager;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

// The home screens' scene "TitleScene" (with the activator that starts the client) and the
// templates of the ticket recovery dialog and the story select with its cells, with the
// animator states their views play.
class HomeAssets {
public:
    static void Register(engine::TemplateRegistry& templates, engine::SceneManager& scenes);

    static void BuildTitleScene(engine::Scene& scene);
    static void BuildTicketGetDialogView(engine::Node& root);
    static void BuildStorySelectView(engine::Node& root);
    static void BuildStoryCell(engine::Node& root);
    static void BuildSeparateStoryCell(engine::Node& root);
    static void BuildStoryChapterCell(engine::Node& root);
};

} // namespace ostrel
