/*
 * Checks how object templates are registered, loaded by address and instantiated as node trees.
 * The fixture adds a TemplateRegistry to the asset system as a provider; a load then takes frames
 * to complete and yields a template whose builder runs on instantiation. DialogView looks up a
 * child when it is created and Traced records callbacks, which together show that components wake
 * up after the whole tree is built, and not at all when the builder throws.
 */
#include "SceneTrace.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using engine::testing::Traced;

constexpr float Step = 1.0f / 60.0f;

// A view-like component that reads a child by path when it is created: the child must
// exist by then, as references set in a template would.
class DialogView : public Component {
public:
    // Stays null when the path does not resolve, which is how a component created too early would
    // show up.
    Node* closeButton = nullptr;

protected:
    void OnCreate() override { closeButton = GetNode().Find("Window/CloseButton"); }
};

class TemplateTest : public ::testing::Test {
protected:
    TemplateTest()
    {
        loop.Service<AssetSystem>().AddProvider(templates);
        templates->Register(
            "UI/Prefabs/MessageDialogView",
            [this](Node& root) {
                // Added while the root still has no children. DialogView finds its button because
                // creation callbacks wait until the builder has returned; running them inside
                // AddComponent would leave closeButton null.
                root.AddComponent<DialogView>();
                Node& window = Node::CreateRect("Window", &root);
                Node::CreateRect("CloseButton", &window).AddComponent<Traced>(trace);
            },
            TransformKind::Rect);
    }

    // Runs up to ten frames for the load, and GetResult rethrows a failure. Frames pass here, so
    // tests read FrameCount after calling it.
    std::shared_ptr<GameObjectTemplate> LoadTemplate(const std::string& address)
    {
        auto load = loop.Service<AssetSystem>().Load<GameObjectTemplate>(address);
        for (int i = 0; i < 10 && !load.IsCompleted(); ++i)
            loop.RunFrame(Step);
        return load.GetResult();
    }

    // Before the loop: its teardown destroys the nodes that record into it.
    std::vector<std::string> trace;
    FrameLoop loop;
    // Declared last, yet ready before the constructor body uses it, because the body runs after
    // all member initialisers.
    std::shared_ptr<TemplateRegistry> templates = std::make_shared<TemplateRegistry>();
};

TEST_F(TemplateTest, LoadedTemplateBuildsAWiredTreeUnderTheParent)
{
    auto objectTemplate = LoadTemplate("UI/Prefabs/MessageDialogView");
    EXPECT_EQ(LoadTemplate("UI/Prefabs/MessageDialogView"), objectTemplate) << "one template per address";

    Node& canvas = Node::CreateRect("Canvas");
    Node& dialog = Instantiate(*objectTemplate, &canvas);
    // The root is named after the last part of the address: "UI/Prefabs/MessageDialogView" gives
    // "MessageDialogView".
    EXPECT_EQ(dialog.Name(), "MessageDialogView");
    EXPECT_EQ(dialog.Parent(), &canvas);
    EXPECT_NE(dialog.GetRectTransform(), nullptr);
    auto* view = dialog.GetComponent<DialogView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->closeButton, dialog.Find("Window/CloseButton"));
    // No frame has run since Instantiate, so the create record shows that components are created
    // within the call. The absence of a first-update record shows that this one waits for a frame.
    EXPECT_EQ(trace, std::vector<std::string> {"CloseButton:create@" + std::to_string(loop.GetTime().FrameCount())});

    // Each instantiation is a tree of its own; without a parent it is a root of the active scene.
    Node& second = objectTemplate->Instantiate();
    EXPECT_NE(&second, &dialog);
    EXPECT_EQ(second.Parent(), nullptr);
    EXPECT_EQ(&second.GetScene(), loop.Service<SceneRegistry>().ActiveScene());
}

// The child and its component exist when the builder throws, but their creation callback is still
// pending. The half-built tree is dropped without a create or destroy record, and the parent keeps
// no child.
TEST_F(TemplateTest, FailingBuildLeavesNothingBehind)
{
    templates->Register("Prefabs/Common/Broken", [this](Node& root) {
        Node::Create("Child", &root).AddComponent<Traced>(trace);
        throw std::runtime_error("template failed");
    });
    auto broken = LoadTemplate("Prefabs/Common/Broken");
    Node& parent = Node::Create("Parent");
    EXPECT_THROW(broken->Instantiate(&parent), std::runtime_error);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_TRUE(trace.empty()) << "nothing was created, so nothing is destroyed";
}

TEST_F(TemplateTest, TemplatesInsideASceneBuilderStartWithTheScene)
{
    auto objectTemplate = LoadTemplate("UI/Prefabs/MessageDialogView");
    auto& scenes = loop.Service<SceneManager>();
    // The builder runs during the load below and captures locals by reference, so objectTemplate
    // has to stay alive until that load is done.
    scenes.RegisterScene("TitleScene", [&](Scene& scene) {
        Node& canvas = Node::CreateIn(scene, "Canvas", TransformKind::Rect);
        objectTemplate->Instantiate(&canvas);
    });
    auto load = scenes.LoadSceneAsync("TitleScene");
    for (int i = 0; i < 10 && !load.IsCompleted(); ++i)
        loop.RunFrame(Step);
    load.GetResult();
    auto* view = FindFirstActive<DialogView>();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->closeButton, nullptr);
    // The path begins at the scene's root node and leaves out the scene name.
    EXPECT_EQ(view->GetNode().GetPath(), "Canvas/MessageDialogView");
}

TEST_F(TemplateTest, UnknownOrUnsafeTemplateAddressesFail)
{
    auto& assets = loop.Service<AssetSystem>();
    auto missing = assets.Load<GameObjectTemplate>("UI/Prefabs/Nothing");
    // The failure is delivered through the task, so frames run first and GetResult throws
    // afterwards.
    for (int i = 0; i < 3; ++i)
        loop.RunFrame(Step);
    try {
        missing.GetResult();
        ADD_FAILURE() << "loaded a template that does not exist";
    } catch (const AssetLoadException& error) {
        EXPECT_EQ(error.Address(), "UI/Prefabs/Nothing");
    }
    // Bad registrations are refused at once and need no load: an address that climbs with "..",
    // and a null builder.
    EXPECT_THROW(templates->Register("../Prefabs/x", [](Node&) {}), std::invalid_argument);
    EXPECT_THROW(templates->Register("Prefabs/x", nullptr), std::invalid_argument);
}

} // namespace
} // namespace engine
