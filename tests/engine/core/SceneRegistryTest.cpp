/*
 * Checks how the scene registry looks after scenes and their nodes: which scene takes new roots,
 * the order searches go in, what removal destroys and what the persistent scene keeps. The
 * registry belongs to the current loop, so each test makes a FrameLoop before asking for it.
 * Recorder components append their callbacks to a Log, which is declared before the loop because
 * callbacks still run while the loop is torn down.
 */
#include "CallbackRecorder.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::CallbackRecorder;
using Log = std::vector<std::string>;

struct Marker : Component {
    explicit Marker(std::string value) : label(std::move(value)) { }
    std::string label;
};

TEST(SceneRegistryTest, FindFirstActiveSearchesLoadedScenesInOrderThenThePersistentOne)
{
    FrameLoop loop;
    auto& registry = SceneRegistry::Current();
    auto first = registry.CreateScene("First");
    auto second = registry.CreateScene("Second");

    Node& kept = Node::CreateIn(*second, "kept");
    kept.AddComponent<Marker>("kept");
    // Moves the node out of the second scene into the persistent one, so although it was made
    // first it is found last.
    KeepAcrossScenes(kept);
    Node& inSecond = Node::CreateIn(*second, "s");
    inSecond.AddComponent<Marker>("second");
    Node& inactiveRoot = Node::CreateIn(*first, "inactive");
    // The child is active itself; only its inactive parent rules it out.
    Node::Create("deep", &inactiveRoot).AddComponent<Marker>("inactive");
    inactiveRoot.SetActive(false);
    Node& disabledHolder = Node::CreateIn(*first, "disabled");
    // This search also skips disabled components on active nodes, so the first scene has no match
    // yet.
    disabledHolder.AddComponent<Marker>("disabled").SetEnabled(false);

    ASSERT_NE(FindFirstActive<Marker>(), nullptr);
    EXPECT_EQ(FindFirstActive<Marker>()->label, "second");

    // A disabled component on the parent does not affect the child, because the node itself is
    // still active.
    Node& inFirst = Node::Create("f", &disabledHolder);
    inFirst.AddComponent<Marker>("first");
    EXPECT_EQ(FindFirstActive<Marker>()->label, "first");

    std::vector<std::string> all;
    for (Marker* marker : FindAllActive<Marker>())
        all.push_back(marker->label);
    EXPECT_EQ(all, (std::vector<std::string> {"first", "second", "kept"}));

    registry.RemoveScene(*first);
    registry.RemoveScene(*second);
    EXPECT_EQ(FindFirstActive<Marker>()->label, "kept");
}

TEST(SceneRegistryTest, RemovingASceneDestroysItsNodesButNotTheKeptOnes)
{
    Log log;
    FrameLoop loop;
    auto& registry = SceneRegistry::Current();
    auto title = registry.CreateScene("Title");
    Node& menu = Node::CreateIn(*title, "menu");
    menu.AddComponent<CallbackRecorder>(log, "menu");
    Node& music = Node::Create("music", &menu);
    music.AddComponent<CallbackRecorder>(log, "music");
    music.GetTransform().SetLocalPosition({3, 4});
    menu.GetTransform().SetLocalPosition({10, 0});
    // The parent stands at (10, 0) and the child at local (3, 4), so the world position to keep is
    // (13, 4).
    KeepAcrossScenes(music); // detached from its parent, keeping its world position
    // The handle turns false once its node is destroyed. The plain reference to menu must not be
    // used after the removal, so only the handle is tested.
    ObjectPtr<Node> menuHandle = menu;
    ObjectPtr<Node> musicHandle = music;
    // Drops the callbacks recorded during setup, leaving just those caused by the removal.
    log.clear();

    registry.RemoveScene(*title);
    EXPECT_EQ(log, (Log {"menu:OnDisable", "menu:OnDestroy"}));
    EXPECT_FALSE(menuHandle);
    ASSERT_TRUE(musicHandle);
    EXPECT_TRUE(music.GetScene().IsPersistent());
    EXPECT_EQ(music.Parent(), nullptr);
    EXPECT_EQ(music.GetTransform().WorldPosition(), (Vector3 {13, 4}));
    // The pointer held by the test keeps the Scene object usable after its removal, now unloaded
    // and without roots.
    EXPECT_FALSE(title->IsLoaded());
    EXPECT_EQ(title->RootCount(), 0u);
    EXPECT_EQ(registry.FindScene("Title"), nullptr);
    EXPECT_TRUE(registry.LoadedScenes().empty());
    EXPECT_EQ(registry.ActiveScene(), nullptr);
    registry.RemoveScene(*title); // a second unload changes nothing
    EXPECT_THROW(Node::CreateIn(*title, "late"), std::invalid_argument);
    EXPECT_THROW(registry.RemoveScene(music.GetScene()), std::invalid_argument);
}

TEST(SceneRegistryTest, ActiveSceneRulesAndWhereNewRootsGo)
{
    FrameLoop loop;
    auto& registry = SceneRegistry::Current();
    auto first = registry.CreateScene("First");
    auto second = registry.CreateScene("Second");
    // The first scene created becomes active, and creating a second does not change that.
    EXPECT_EQ(registry.ActiveScene(), first.get());
    EXPECT_EQ(&Node::Create("a").GetScene(), first.get());

    registry.SetActiveScene(*second);
    EXPECT_EQ(&Node::Create("b").GetScene(), second.get());
    EXPECT_THROW(registry.SetActiveScene(registry.PersistentScene()), std::invalid_argument);

    registry.RemoveScene(*second);
    // Removing the active scene passes the role to the one still loaded.
    EXPECT_EQ(registry.ActiveScene(), first.get());
    EXPECT_THROW(registry.SetActiveScene(*second), std::invalid_argument);
    // The persistent scene can be neither active nor removed, but it does take part in searches,
    // after the loaded scenes.
    EXPECT_EQ(registry.SearchOrder(), (std::vector<Scene*> {first.get(), &registry.PersistentScene()}));
}

TEST(SceneRegistryTest, UnloadingFromInsideTheDestructionOfItsOwnNodeIsRefused)
{
    Log log;
    FrameLoop loop;
    auto& registry = SceneRegistry::Current();
    auto scene = registry.CreateScene("Scene");
    Node& node = Node::CreateIn(*scene, "node");
    bool refused = false;
    node.AddComponent<CallbackRecorder>(log, "node").hook = [&](const std::string& callback) {
        if (callback != "OnDestroy")
            return;
        // The node is halfway through its destruction here, and removing its scene would have to
        // destroy it again. Catching the error inside the hook keeps it from escaping through
        // DestroyNow.
        try {
            registry.RemoveScene(*scene);
        } catch (const std::logic_error&) {
            refused = true;
        }
    };
    DestroyNow(node);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(scene->IsLoaded());
}

TEST(SceneRegistryTest, TheLoopsTeardownRunsTheRemainingDestroyCallbacks)
{
    Log log;
    {
        FrameLoop loop;
        Node& root = Node::Create("root");
        root.AddComponent<CallbackRecorder>(log, "root");
        Node& kept = Node::Create("kept");
        kept.AddComponent<CallbackRecorder>(log, "kept");
        KeepAcrossScenes(kept);
        log.clear();
    }
    // Leaving the block destroyed the loop. Nodes of ordinary scenes go before the persistent
    // ones, and each is disabled before it is destroyed.
    EXPECT_EQ(log, (Log {"root:OnDisable", "root:OnDestroy", "kept:OnDisable", "kept:OnDestroy"}));
}

TEST(SceneRegistryTest, ObjectsDestroyedAtTeardownStillFindLaterServicesAlive)
{
    struct LateService {
        explicit LateService(FrameLoop&) { }
        // Writes through the pointer, so gone must be set before the loop ends.
        ~LateService() { *gone = true; }
        bool* gone = nullptr;
    };
    bool serviceGone = false;
    // Starts as true so that the test also fails if the listener is never called.
    bool goneWhenDestroyed = true;
    {
        FrameLoop loop;
        // Creating a node brings the registry into being before LateService. Plain reverse-order
        // destruction would end the service first, yet the listener must still find it alive.
        Node& node = Node::Create("node");
        loop.Service<LateService>().gone = &serviceGone; // made after the scene registry
        node.AddDestroyedListener([&] { goneWhenDestroyed = serviceGone; });
    }
    EXPECT_FALSE(goneWhenDestroyed);
    EXPECT_TRUE(serviceGone);
}

} // namespace
} // namespace engine
