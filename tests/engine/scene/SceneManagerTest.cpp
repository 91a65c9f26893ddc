/*
 * Steps a real frame loop by hand to pin down when scenes are built, activated, torn down and
 * announced. The fixture registers three scenes whose roots carry a Traced component, so creation,
 * first update and destruction leave text records in one shared vector that the tests read back. A
 * load or unload hands back a task; frames have to run before it completes, and GetResult then
 * rethrows a failure. Order and frame numbers are checked through those records, while ObjectPtr
 * and shared handles show which objects outlived a scene change.
 */
#include "SceneTrace.h"

#include "engine/core/ObjectPtr.h"
#include "engine/core/SceneRegistry.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using engine::testing::Traced;

constexpr float Step = 1.0f / 60.0f;

class SceneManagerTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so loop already exists when scenes is bound to
    // its service. The builders capture name by value because they run during later loads, long
    // after this loop variable is gone.
    SceneManagerTest() : scenes(loop.Service<SceneManager>())
    {
        // Each scene gets two roots, traced, so order and lifetime are visible.
        for (const char* name : {"TitleScene", "CommonRootScene", "StoryScene"})
            scenes.RegisterScene(name, [this, name](Scene& scene) {
                // This order fixes the root indexes the tests use: Root(0) is the Camera and
                // Root(1) the Canvas.
                for (const char* root : {"Camera", "Canvas"}) {
                    Node& node = Node::CreateIn(scene, std::string(name) + "/" + root);
                    node.AddComponent<Traced>(trace);
                }
            });
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            loop.RunFrame(Step);
    }
    // Ten frames is an upper bound that keeps a task which never completes from hanging the test.
    // A failed ASSERT returns from this helper alone, so the caller carries on with an unfinished
    // task.
    template <class T> void RunUntilDone(Task<T>& task)
    {
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i)
            loop.RunFrame(Step);
        ASSERT_TRUE(task.IsCompleted());
    }
    void Load(const std::string& name, LoadSceneMode mode)
    {
        auto task = scenes.LoadSceneAsync(name, mode);
        RunUntilDone(task);
        // Rethrows a failed load, so a broken setup step ends the test here and not at some later
        // expectation.
        task.GetResult();
    }
    std::vector<std::string> LoadedNames() const
    {
        std::vector<std::string> names;
        for (const auto& scene : scenes.LoadedScenes())
            names.push_back(scene->Name());
        return names;
    }

    // Before the loop: its teardown destroys the nodes that record into it.
    std::vector<std::string> trace;
    FrameLoop loop;
    SceneManager& scenes;
};

TEST_F(SceneManagerTest, LoadBuildsTheSceneOnTheNextFrameAndStartsItThere)
{
    // Uses up frame 1, so that the load requested afterwards has to show up with @2 in the trace.
    // A build done inside LoadSceneAsync itself would be recorded with @1.
    loop.RunFrame(Step);
    auto load = scenes.LoadSceneAsync("TitleScene");
    EXPECT_FALSE(load.IsCompleted());
    EXPECT_TRUE(scenes.LoadedScenes().empty());
    loop.RunFrame(Step);
    ASSERT_TRUE(load.IsCompleted());
    load.GetResult();

    ASSERT_NE(scenes.ActiveScene(), nullptr);
    Scene& title = *scenes.ActiveScene();
    EXPECT_EQ(title.Name(), "TitleScene");
    ASSERT_EQ(title.RootCount(), 2u);
    EXPECT_EQ(title.Root(0).Name(), "TitleScene/Camera");
    EXPECT_EQ(title.Root(1).Name(), "TitleScene/Canvas");
    // Both roots are created before either gets its first update, and all four records fall in the
    // same frame: the scene starts in the frame that builds it.
    EXPECT_EQ(trace,
        (std::vector<std::string> {"TitleScene/Camera:create@2", "TitleScene/Canvas:create@2",
            "TitleScene/Camera:first-update@2", "TitleScene/Canvas:first-update@2"}));
}

TEST_F(SceneManagerTest, SingleLoadUnloadsTheOthersButNotWhatIsKeptAcrossScenes)
{
    Load("TitleScene", LoadSceneMode::Single);
    Load("CommonRootScene", LoadSceneMode::Additive);
    Scene& title = *scenes.LoadedScenes().front();
    // An ObjectPtr tests false once its node is destroyed, so these two can be asked after the
    // load where plain references would dangle.
    ObjectPtr<Node> camera = title.Root(0);
    ObjectPtr<Node> kept = title.Root(1);
    KeepAcrossScenes(*kept);
    // Holds the Scene object itself, so IsLoaded can still be asked after the manager has dropped
    // the scene.
    std::shared_ptr<Scene> titleHandle = title.shared_from_this();
    // Drops the create and first-update records of the setup loads, so that index 0 below is the
    // first thing the single load does.
    trace.clear();

    Load("StoryScene", LoadSceneMode::Single);
    EXPECT_EQ(LoadedNames(), std::vector<std::string> {"StoryScene"});
    EXPECT_EQ(scenes.ActiveScene()->Name(), "StoryScene");
    EXPECT_FALSE(titleHandle->IsLoaded());
    EXPECT_FALSE(camera);
    ASSERT_TRUE(kept);
    // The kept node now lives in the persistent scene. That scene is not among the loaded ones,
    // which is why LoadedNames lists StoryScene alone.
    EXPECT_TRUE(kept->GetScene().IsPersistent());
    // The old scenes go before the new one is built.
    ASSERT_GE(trace.size(), 4u);
    // Frames stop as soon as the task completes, so the current count is still the frame that did
    // the work. TitleScene leaves one destroy record because its Canvas was kept, hence index 1
    // already belongs to CommonRootScene.
    EXPECT_EQ(trace[0], "TitleScene/Camera:destroy@" + std::to_string(loop.GetTime().FrameCount()));
    // The prefix is 16 characters including the slash. Comparing no more than that leaves open
    // which of the two roots is destroyed first.
    EXPECT_EQ(trace[1].substr(0, 16), "CommonRootScene/");
    EXPECT_EQ(trace[2].substr(0, 16), "CommonRootScene/");
    EXPECT_EQ(trace[3], "StoryScene/Camera:create@" + std::to_string(loop.GetTime().FrameCount()));
}

TEST_F(SceneManagerTest, AdditiveLoadsKeepTheActiveSceneAndTheSameNameLoadsTwice)
{
    Load("TitleScene", LoadSceneMode::Single);
    Load("CommonRootScene", LoadSceneMode::Additive);
    Load("CommonRootScene", LoadSceneMode::Additive);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string> {"TitleScene", "CommonRootScene", "CommonRootScene"}));
    EXPECT_EQ(scenes.ActiveScene()->Name(), "TitleScene");
    // Copies of the handles, as the list changes on unload. Two scenes share one name here, so a
    // handle is needed to say which copy is meant.
    auto first = scenes.LoadedScenes()[1];
    auto second = scenes.LoadedScenes()[2];
    EXPECT_NE(first, second);

    // The newer copy takes over, then the older one goes, as a root screen replacing itself.
    scenes.SetActiveScene(*second);
    auto unload = scenes.UnloadSceneAsync(first);
    EXPECT_TRUE(first->IsLoaded()) << "unloads happen on a later frame";
    RunUntilDone(unload);
    unload.GetResult();
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_EQ(scenes.LoadedScenes().size(), 2u);
    EXPECT_EQ(scenes.ActiveScene(), second.get());

    // Unloading the active scene hands activity to the next loaded scene.
    auto byName = scenes.UnloadSceneAsync("CommonRootScene");
    RunUntilDone(byName);
    byName.GetResult();
    EXPECT_EQ(LoadedNames(), std::vector<std::string> {"TitleScene"});
    EXPECT_EQ(scenes.ActiveScene()->Name(), "TitleScene");
}

// The cases share one manager and run in order. Each leaves TitleScene loaded except the last, a
// single load that removes the old scenes before its builder throws and so ends with nothing
// loaded. A case added after it would start from an empty list.
TEST_F(SceneManagerTest, FailuresTable)
{
    Load("TitleScene", LoadSceneMode::Single);
    auto title = scenes.LoadedScenes().front();
    auto& registry = loop.Service<SceneRegistry>();
    auto persistent = registry.PersistentScene().shared_from_this();
    // Throws after a node has been created, so the load has a partly built scene to discard;
    // LoadedNames must not show it.
    scenes.RegisterScene("Broken", [](Scene& scene) {
        Node::CreateIn(scene, "half built");
        throw std::runtime_error("builder failed");
    });

    struct Case {
        const char* name;
        // Stored as a function so that a request starts when its turn comes and not while the
        // table is being built.
        std::function<Task<void>()> start;
        const char* message;
        std::vector<std::string> loadedAfter;
    };
    const std::vector<Case> cases = {
        {"unknown scene name", [&] { return scenes.LoadSceneAsync("Nowhere"); }, "\"Nowhere\"", {"TitleScene"}},
        {"additive builder throws", [&] { return scenes.LoadSceneAsync("Broken", LoadSceneMode::Additive); },
            "builder failed", {"TitleScene"}},
        {"unload by unknown name", [&] { return scenes.UnloadSceneAsync("Nowhere"); }, "\"Nowhere\"", {"TitleScene"}},
        {"unload the persistent scene", [&] { return scenes.UnloadSceneAsync(persistent); }, "persistent",
            {"TitleScene"}},
        {"unload nothing", [&] { return scenes.UnloadSceneAsync(std::shared_ptr<Scene>()); }, "no loaded scene",
            {"TitleScene"}},
        {"single builder throws", [&] { return scenes.LoadSceneAsync("Broken"); }, "builder failed", {}},
    };
    for (const Case& c : cases) {
        auto task = c.start();
        RunUntilDone(task);
        // This check is what catches a missing failure: the try block below would pass in silence
        // if GetResult did not throw.
        EXPECT_TRUE(task.IsFaulted()) << c.name;
        try {
            task.GetResult();
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
        EXPECT_EQ(LoadedNames(), c.loadedAfter) << c.name;
    }
    // Unloading a scene that is already gone is no failure.
    auto again = scenes.UnloadSceneAsync(title);
    // The failed single load above already unloaded this scene, so the handle refers to one that
    // is no longer loaded.
    RunUntilDone(again);
    EXPECT_NO_THROW(again.GetResult());
}

TEST_F(SceneManagerTest, SceneLoadedIsPublishedAfterTheSceneIsBuilt)
{
    // The root count is read inside the handler. A value of 2 shows that both roots existed when
    // the event was published; an event sent before building would give 0.
    std::vector<std::string> events;
    auto subscription = scenes.SceneLoaded().Subscribe([&](const SceneLoadedEvent& event) {
        events.push_back(event.scene->Name() + (event.mode == LoadSceneMode::Single ? " single " : " additive ")
            + std::to_string(event.scene->RootCount()));
    });
    Load("TitleScene", LoadSceneMode::Single);
    Load("CommonRootScene", LoadSceneMode::Additive);
    EXPECT_EQ(events, (std::vector<std::string> {"TitleScene single 2", "CommonRootScene additive 2"}));
    // The handler writes to the local events vector, so it is detached before that vector goes out
    // of scope.
    subscription->Dispose();
}

TEST_F(SceneManagerTest, FirstSceneHookRunsOnceAfterTheFirstSceneIsCreated)
{
    std::vector<std::string> hookSaw;
    // Hooks are registered through a static function and not on this fixture's manager, so the
    // test has to remove its own by id. The lambda also refers to a local vector.
    auto id = SceneManager::AddFirstSceneLoadedHook([&] {
        auto* traced = FindFirstActive<Traced>();
        hookSaw.push_back(traced ? traced->GetNode().Name() : "nothing");
    });
    // Both loads are queued before any frame runs. One entry in hookSaw after three loads proves
    // the hook ran once, and the name in it proves TitleScene's nodes could already be found;
    // otherwise it would read "nothing".
    auto first = scenes.LoadSceneAsync("TitleScene");
    auto second = scenes.LoadSceneAsync("CommonRootScene", LoadSceneMode::Additive);
    RunUntilDone(second);
    Load("StoryScene", LoadSceneMode::Single);
    SceneManager::RemoveFirstSceneLoadedHook(id);
    EXPECT_EQ(hookSaw, std::vector<std::string> {"TitleScene/Camera"});
    EXPECT_NO_THROW(first.GetResult());
}

TEST_F(SceneManagerTest, FailingHookLeavesTheFrameAfterEveryLoadIsDone)
{
    auto id = SceneManager::AddFirstSceneLoadedHook([] { throw std::runtime_error("hook failed"); });
    auto first = scenes.LoadSceneAsync("TitleScene");
    auto second = scenes.LoadSceneAsync("CommonRootScene", LoadSceneMode::Additive);
    // One frame has to finish both queued loads and still let the hook's exception out. Neither
    // task takes on the failure, which belongs to the frame.
    EXPECT_THROW(loop.RunFrame(Step), std::runtime_error);
    SceneManager::RemoveFirstSceneLoadedHook(id);
    EXPECT_TRUE(first.IsSucceeded());
    EXPECT_TRUE(second.IsSucceeded());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string> {"TitleScene", "CommonRootScene"}));
}

} // namespace
} // namespace engine
