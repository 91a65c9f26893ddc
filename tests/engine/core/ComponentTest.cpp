/*
 * Pins down which callbacks a component gets and in what order, by comparing the logs that
 * CallbackRecorder writes. A table of short scripts covers adding, enabling, activating,
 * reparenting and destroying on one parent and child. The tests after it cover the order across
 * scenes, changes made in the middle of a frame, exceptions and construction. Logs are compared
 * while the loop is still alive, so entries from its teardown do not show up in them.
 */
#include "CallbackRecorder.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::CallbackRecorder;
using Log = std::vector<std::string>;

struct World {
    Log log; // outlives the loop, whose teardown still calls OnDestroy
    // Declared before the nodes because members are built in this order, and the nodes are created
    // in this loop.
    FrameLoop loop;
    Node& parent = Node::Create("parent");
    // Scripts put their recorder here and often switch the parent, which tests activity inherited
    // through the hierarchy.
    Node& child = Node::Create("child", &parent);
    void Frame() { loop.RunFrame(1.0f / 60.0f); }
};

struct OrderCase {
    const char* name;
    std::function<void(World&)> script;
    // The whole log, so an extra callback fails the case just as a missing one does.
    Log expected;
};

class ComponentCallbackOrder : public ::testing::TestWithParam<OrderCase> { };

TEST_P(ComponentCallbackOrder, FollowsTheDocumentedOrder)
{
    World world;
    GetParam().script(world);
    EXPECT_EQ(world.log, GetParam().expected);
}

const OrderCase kOrderCases[] = {
    {"AddedToActiveNodeThenTwoFrames",
        [](World& w) {
            w.child.AddComponent<CallbackRecorder>(w.log, "c");
            w.Frame();
            w.Frame();
        },
        {"c:OnCreate", "c:OnEnable", "c:OnFirstUpdate", "c:Update", "c:LateUpdate", "c:Update", "c:LateUpdate"}},
    {"AddedToInactiveNodeWaitsForActivation",
        [](World& w) {
            w.parent.SetActive(false);
            w.child.AddComponent<CallbackRecorder>(w.log, "c");
            // This frame leaves no trace: on an inactive node even OnCreate waits, and the log
            // starts with the activation below.
            w.Frame();
            w.parent.SetActive(true);
            w.Frame();
        },
        {"c:OnCreate", "c:OnEnable", "c:OnFirstUpdate", "c:Update", "c:LateUpdate"}},
    {"DisabledAndReenabledStartsOnlyOnce",
        [](World& w) {
            auto& c = w.child.AddComponent<CallbackRecorder>(w.log, "c");
            w.Frame();
            c.SetEnabled(false);
            w.Frame();
            c.SetEnabled(true);
            // Update follows OnEnable directly here, since OnFirstUpdate was already spent in the
            // first frame.
            w.Frame();
        },
        {"c:OnCreate", "c:OnEnable", "c:OnFirstUpdate", "c:Update", "c:LateUpdate", "c:OnDisable", "c:OnEnable",
            "c:Update", "c:LateUpdate"}},
    {"DisabledBeforeItsFirstFrameNeverStarts",
        [](World& w) {
            auto& c = w.child.AddComponent<CallbackRecorder>(w.log, "c");
            c.SetEnabled(false);
            w.Frame();
            // Already disabled, so no second OnDisable is expected.
            c.SetEnabled(false);
        },
        {"c:OnCreate", "c:OnEnable", "c:OnDisable"}},
    {"ParentDeactivationDisablesAndReactivationEnables",
        [](World& w) {
            w.child.AddComponent<CallbackRecorder>(w.log, "c");
            w.parent.SetActive(false);
            w.child.SetActive(false); // already inactive in the hierarchy: no second OnDisable
            // The child's own flag is still off, so one OnEnable is expected for both calls
            // together and not one for each.
            w.parent.SetActive(true);
            w.child.SetActive(true);
        },
        {"c:OnCreate", "c:OnEnable", "c:OnDisable", "c:OnEnable"}},
    {"DisabledComponentIgnoresNodeActivation",
        [](World& w) {
            auto& c = w.child.AddComponent<CallbackRecorder>(w.log, "c");
            c.SetEnabled(false);
            // The component's own flag stays off through both switches, so neither adds an entry.
            w.parent.SetActive(false);
            w.parent.SetActive(true);
        },
        {"c:OnCreate", "c:OnEnable", "c:OnDisable"}},
    {"DestroyAtEndOfFrameStillUpdatesThatFrame",
        [](World& w) {
            auto& c = w.child.AddComponent<CallbackRecorder>(w.log, "c");
            // This just marks the component. The first frame runs it in full and removes it at the
            // end; the second finds nothing to call.
            Destroy(c);
            w.Frame();
            w.Frame();
        },
        {"c:OnCreate", "c:OnEnable", "c:OnFirstUpdate", "c:Update", "c:LateUpdate", "c:OnDisable", "c:OnDestroy"}},
    {"DestroyNowWhileDisabledSkipsOnDisable",
        [](World& w) {
            auto& c = w.child.AddComponent<CallbackRecorder>(w.log, "c");
            c.SetEnabled(false);
            // The OnDisable in the expected log comes from SetEnabled above; this call adds
            // OnDestroy alone.
            DestroyNow(c);
            w.Frame();
        },
        {"c:OnCreate", "c:OnEnable", "c:OnDisable", "c:OnDestroy"}},
    {"ReparentedUnderInactiveNodeIsDisabled",
        [](World& w) {
            Node& sleeping = Node::Create("sleeping");
            sleeping.SetActive(false);
            w.child.AddComponent<CallbackRecorder>(w.log, "c");
            // The move itself disables the component, without waiting for a frame, and the frame
            // below then skips it. Moving back enables it again.
            w.child.SetParent(&sleeping);
            w.Frame();
            w.child.SetParent(&w.parent);
        },
        {"c:OnCreate", "c:OnEnable", "c:OnDisable", "c:OnEnable"}},
    {"ComponentsOfANodeRunInTheOrderAdded",
        [](World& w) {
            w.child.AddComponent<CallbackRecorder>(w.log, "a");
            w.child.AddComponent<CallbackRecorder>(w.log, "b");
            // OnFirstUpdate comes right before the same component's Update, not in a pass of its
            // own, so b's follows a's Update. LateUpdate is a separate pass after all the updates.
            w.Frame();
        },
        {"a:OnCreate", "a:OnEnable", "b:OnCreate", "b:OnEnable", "a:OnFirstUpdate", "a:Update", "b:OnFirstUpdate",
            "b:Update", "a:LateUpdate", "b:LateUpdate"}},
};

// The case names become test names, so they must be unique and keep to letters, digits and
// underscores, which is what GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Cases, ComponentCallbackOrder, ::testing::ValuesIn(kOrderCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComponentTest, UpdatesRunInHierarchyOrderAcrossScenes)
{
    Log log; // outlives the loop, whose teardown still calls OnDestroy
    FrameLoop loop;
    auto& registry = SceneRegistry::Current();
    auto first = registry.CreateScene("First");
    auto second = registry.CreateScene("Second");
    // Built out of order on purpose: the walk follows the hierarchy, not creation.
    Node& b = Node::CreateIn(*second, "b");
    Node& a = Node::CreateIn(*first, "a");
    Node& a2 = Node::Create("a2", &a);
    Node& a1 = Node::Create("a1", &a);
    // Created after a2 but moved in front of it, so sibling order and creation order disagree and
    // the test can tell them apart.
    a1.SetAsFirstSibling();
    Node& a11 = Node::Create("a11", &a1);
    b.AddComponent<CallbackRecorder>(log, "b");
    a2.AddComponent<CallbackRecorder>(log, "a2");
    a11.AddComponent<CallbackRecorder>(log, "a11");
    a.AddComponent<CallbackRecorder>(log, "a");
    a1.AddComponent<CallbackRecorder>(log, "a1");
    Node& kept = Node::Create("kept");
    kept.AddComponent<CallbackRecorder>(log, "kept");
    // Kept nodes are expected after the nodes of both scenes.
    KeepAcrossScenes(kept);

    // Drops the OnCreate and OnEnable entries of the setup; they came in the order of adding.
    log.clear();
    loop.RunFrame(0.0f);
    Log updates;
    // The colon matters: "a:LateUpdate" and "a:OnFirstUpdate" end with "Update" too, but not with
    // ":Update".
    for (const auto& entry : log)
        if (entry.ends_with(":Update"))
            updates.push_back(entry);
    EXPECT_EQ(updates, (Log {"a:Update", "a1:Update", "a11:Update", "a2:Update", "b:Update", "kept:Update"}));
}

TEST(ComponentTest, AddedDuringUpdateStartsNextFrameButAddedDuringInputStartsNow)
{
    Log log; // outlives the loop, whose teardown still calls OnDestroy
    FrameLoop loop;
    Node& node = Node::Create("node");
    auto& spawner = node.AddComponent<CallbackRecorder>(log, "spawner");
    // Limited to the first frame, or every later Update would add one more component.
    spawner.hook = [&](const std::string& callback) {
        if (callback == "Update" && loop.GetTime().FrameCount() == 1)
            node.AddComponent<CallbackRecorder>(log, "late");
    };
    // The Input phase comes before the updates, so this component is there when they start and
    // takes part in the same frame.
    loop.AddStep(LoopPhase::Input, 0, [&] {
        if (loop.GetTime().FrameCount() == 1)
            node.AddComponent<CallbackRecorder>(log, "early");
    });

    log.clear();
    loop.RunFrame(0.0f);
    // "late" is created and enabled inside the spawner's Update, yet gets neither Update nor
    // LateUpdate in this frame. Its OnFirstUpdate comes in the next one.
    EXPECT_EQ(log,
        (Log {"early:OnCreate", "early:OnEnable", "spawner:OnFirstUpdate", "spawner:Update", "late:OnCreate",
            "late:OnEnable", "early:OnFirstUpdate", "early:Update", "spawner:LateUpdate", "early:LateUpdate"}));
    log.clear();
    loop.RunFrame(0.0f);
    EXPECT_EQ(log,
        (Log {"spawner:Update", "early:Update", "late:OnFirstUpdate", "late:Update", "spawner:LateUpdate",
            "early:LateUpdate", "late:LateUpdate"}));
}

TEST(ComponentTest, ComponentDestroyedByAnEarlierUpdateIsSkipped)
{
    Log log; // outlives the loop, whose teardown still calls OnDestroy
    FrameLoop loop;
    Node& killer = Node::Create("killer");
    Node& victim = Node::Create("victim");
    auto& k = killer.AddComponent<CallbackRecorder>(log, "k");
    victim.AddComponent<CallbackRecorder>(log, "v");
    // The killer was created first and so updates first. The victim is gone before its turn, which
    // is why the log has no OnFirstUpdate for it.
    k.hook = [&](const std::string& callback) {
        if (callback == "Update")
            DestroyNow(victim);
    };
    log.clear();
    loop.RunFrame(0.0f);
    EXPECT_EQ(log, (Log {"k:OnFirstUpdate", "k:Update", "v:OnDisable", "v:OnDestroy", "k:LateUpdate"}));
}

TEST(ComponentTest, ThrowingUpdateLeavesTheLoopUsable)
{
    Log log; // outlives the loop, whose teardown still calls OnDestroy
    FrameLoop loop;
    Node& node = Node::Create("node");
    auto& thrower = node.AddComponent<CallbackRecorder>(log, "t");
    node.AddComponent<CallbackRecorder>(log, "after");
    thrower.hook = [&](const std::string& callback) {
        if (callback == "Update" && loop.GetTime().FrameCount() == 1)
            throw std::runtime_error("update failed");
    };
    EXPECT_THROW(loop.RunFrame(0.0f), std::runtime_error);
    log.clear();
    loop.RunFrame(0.0f);
    // The exception ended the first frame before "after" had its turn, so its OnFirstUpdate comes
    // now. The thrower had its own before it threw and gets no second one.
    EXPECT_EQ(log, (Log {"t:Update", "after:OnFirstUpdate", "after:Update", "t:LateUpdate", "after:LateUpdate"}));
    DestroyNow(node); // must not touch the list of the aborted step
}

TEST(ComponentTest, ThrowingOnCreateLeavesNoComponentBehind)
{
    FrameLoop loop;
    struct Failing : Component {
        void OnCreate() override { throw std::runtime_error("no"); }
    };
    Node& node = Node::Create("node");
    EXPECT_THROW(node.AddComponent<Failing>(), std::runtime_error);
    // The component was already being attached when it threw, so the node must have let go of it
    // again.
    EXPECT_EQ(node.GetComponent<Failing>(), nullptr);
}

TEST(ComponentTest, NodeIsKnownInTheConstructorAndComponentsCannotBeMadeElsewhere)
{
    FrameLoop loop;
    struct Probe : Component {
        // The node has to be known before the constructor runs, not set on the finished object.
        Probe() : nameInConstructor(GetNode().Name()) { }
        std::string nameInConstructor;
    };
    Node& node = Node::Create("probe-node");
    EXPECT_EQ(node.AddComponent<Probe>().nameInConstructor, "probe-node");
    // Built outside AddComponent there is no node to belong to, and the constructor throws.
    EXPECT_THROW(Probe(), std::logic_error);
}

} // namespace
} // namespace engine
