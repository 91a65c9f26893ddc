#pragma once

namespace engine {
class Node;
class Scene;
class SceneManager;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

// The framework's own templates ("UI/Prefabs/MessageDialogView", "UI/Prefabs/Parts/LoadingView",
// "UI/Prefabs/Parts/UITransitionView", "Prefabs/Common/RootTransition") and its scene
// ("CommonRootScene"), with the animator states their views play.
class FrameworkAssets {
public:
    static void Register(engine::TemplateRegistry& templates, engine::SceneManager& scenes);

    static void BuildMessageDialogView(engine::Node& root);
    static void BuildLoadingView(engine::Node& root);
    static void BuildUiTransitionView(engine::Node& root);
    static void BuildRootTransition(engine::Node& root);
    static void BuildCommonRootScene(engine::Scene& scene);
};

} // namespace ostrel
