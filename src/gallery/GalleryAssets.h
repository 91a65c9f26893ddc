#pragma once

namespace engine {
class Node;
class TemplateRegistry;
} // namespace engine

namespace ostrel {

// The templates of the gallery page, its cells and the image detail, profile and comment
// dialogs, on the 1080 x 1920 reference canvas, with the animator states their views play.
class GalleryAssets {
public:
    // "UI/Prefabs/GalleryView", "UI/Prefabs/ImageDetailDialogView",
    // "UI/Prefabs/ProfileDialogView" and "UI/Prefabs/ProfileCommentDialogView".
    static void Register(engine::TemplateRegistry& templates);

    static void BuildGalleryView(engine::Node& root);
    static void BuildImageListContentView(engine::Node& root);
    static void BuildDictionaryTabView(engine::Node& root);
    static void BuildProfileListItemView(engine::Node& root);
    static void BuildImageDetailDialogView(engine::Node& root);
    static void BuildProfileDialogView(engine::Node& root);
    static void BuildProfileCommentDialogView(engine::Node& root);

    // Icons in each introduction row of the profile.
    static constexpr int IntroductionSlots = 4;
};

} // namespace ostrel
