/*
 * Checks the two ways to destroy nodes and components. Destroy marks an object, which stays alive
 * until a step at the end of the frame; DestroyNow takes it down at once, but falls back to the
 * deferred way when called from a callback that still depends on the object. Tests watch the
 * result through ObjectPtr handles, which read null once the object is gone, where a plain
 * reference would dangle. Callback logs show the order and that nothing is destroyed twice.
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

TEST(DestroyTest, HandlesReadNullOnlyFromTheDeferredDestroyStepOn)
{
    FrameLoop loop;
    Node& root = Node::Create("root");
    Node& child = Node::Create("child", &root);
    struct Plain : Component { };
    ObjectPtr<Node> rootHandle = root;
    ObjectPtr<Node> childHandle = child;
    ObjectPtr<Plain> componentHandle = child.AddComponent<Plain>();

    bool aliveBefore = false;
    bool aliveAfter = true;
    // Orders 99 and 101 put one step on each side of the deferred destroy within the same phase.
    // That ties the change to this step, not merely to the frame.
    loop.AddStep(LoopPhase::EndOfFrame, 99, [&] { aliveBefore = rootHandle && childHandle && componentHandle; });
    loop.AddStep(LoopPhase::EndOfFrame, 101, [&] { aliveAfter = rootHandle || childHandle || componentHandle; });

    Destroy(root);
    EXPECT_TRUE(rootHandle);
    EXPECT_TRUE(root.IsDestroyPending());
    loop.RunFrame(0.0f);
    EXPECT_TRUE(aliveBefore);
    EXPECT_FALSE(aliveAfter);
    EXPECT_EQ(rootHandle.Get(), nullptr);
    EXPECT_EQ(componentHandle, nullptr);
    EXPECT_EQ(SceneRegistry::Current().ActiveScene()->RootCount(), 0u);
}

TEST(DestroyTest, DestroyNowGoesDepthFirstChildrenBeforeParentsThenListeners)
{
    Log log;
    FrameLoop loop;
    Node& root = Node::Create("root");
    Node& a = Node::Create("a", &root);
    Node& a1 = Node::Create("a1", &a);
    Node& b = Node::Create("b", &root);
    for (Node* node : {&root, &a, &a1, &b}) {
        node->AddComponent<CallbackRecorder>(log, node->Name());
        // The name is copied into the listener, which runs when the node is already being
        // destroyed.
        node->AddDestroyedListener([&log, name = node->Name()] { log.push_back(name + ":destroyed"); });
    }
    // Explains the gap in the expected log: b gets OnDestroy without OnDisable.
    b.GetComponent<CallbackRecorder>()->SetEnabled(false);
    ObjectPtr<Node> a1Handle = a1;
    log.clear();

    DestroyNow(root);
    EXPECT_EQ(log,
        (Log {"a1:OnDisable", "a1:OnDestroy", "a1:destroyed", "a:OnDisable", "a:OnDestroy", "a:destroyed",
            "b:OnDestroy", "b:destroyed", "root:OnDisable", "root:OnDestroy", "root:destroyed"}));
    EXPECT_FALSE(a1Handle);
}

TEST(DestroyTest, DestroyingTwiceOrTogetherWithAComponentDestroysOnce)
{
    Log log;
    FrameLoop loop;
    Node& node = Node::Create("node");
    auto& recorder = node.AddComponent<CallbackRecorder>(log, "c");
    // The component is queued by itself and again through its node, and the node twice; one
    // OnDisable and one OnDestroy must come of it.
    Destroy(recorder);
    Destroy(node);
    Destroy(node);
    log.clear();
    loop.RunFrame(0.0f);
    // A leftover entry in the queue would show up in this second frame.
    loop.RunFrame(0.0f);
    EXPECT_EQ(log, (Log {"c:OnFirstUpdate", "c:Update", "c:LateUpdate", "c:OnDisable", "c:OnDestroy"}));
}

TEST(DestroyTest, DestroyingAComponentLeavesTheNode)
{
    FrameLoop loop;
    Node& node = Node::Create("node");
    struct Plain : Component { };
    ObjectPtr<Plain> handle = node.AddComponent<Plain>();
    DestroyNow(*handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(node.GetComponent<Plain>(), nullptr);
    // The transform belongs to the node for life, so both ways of destroying it alone are refused.
    EXPECT_THROW(Destroy(node.GetTransform()), std::invalid_argument);
    EXPECT_THROW(DestroyNow(node.GetTransform()), std::invalid_argument);
}

TEST(DestroyTest, ObjectsDestroyedByDestroyCallbacksGoInTheSameStep)
{
    Log log;
    FrameLoop loop;
    Node& first = Node::Create("first");
    Node& second = Node::Create("second");
    // The hook is set after AddComponent has returned, so it does not see OnCreate or OnEnable.
    first.AddComponent<CallbackRecorder>(log, "first").hook = [&](const std::string& callback) {
        if (callback == "OnDestroy")
            Destroy(second);
    };
    ObjectPtr<Node> secondHandle = second;
    bool secondAliveAfterStep = true;
    // Runs right after the destroy step. "second" is queued while that step is at work and must be
    // gone by now, not a frame later.
    loop.AddStep(LoopPhase::EndOfFrame, 101, [&] { secondAliveAfterStep = bool(secondHandle); });
    Destroy(first);
    loop.RunFrame(0.0f);
    EXPECT_FALSE(secondAliveAfterStep);
}

TEST(DestroyTest, DestroyingAnAncestorFromAChildsCallbackWaitsForTheEndOfFrame)
{
    Log log;
    FrameLoop loop;
    Node& parent = Node::Create("parent");
    Node& child = Node::Create("child", &parent);
    // Asks for the parent while the parent's child is still being taken down, so destroying it on
    // the spot would pull the tree away from under the running call.
    child.AddComponent<CallbackRecorder>(log, "child").hook = [&](const std::string& callback) {
        if (callback == "OnDestroy")
            DestroyNow(parent);
    };
    ObjectPtr<Node> parentHandle = parent;
    DestroyNow(child);
    EXPECT_TRUE(parentHandle);
    EXPECT_TRUE(parent.IsDestroyPending());
    // The child is already detached, although the parent itself waits for the end of the frame.
    EXPECT_EQ(parent.ChildCount(), 0u);
    loop.RunFrame(0.0f);
    EXPECT_FALSE(parentHandle);
}

TEST(DestroyTest, DestroyingFromInsideOnCreateWaitsSoAddComponentReturnsALiveObject)
{
    FrameLoop loop;
    struct SelfDestroying : Component {
        // Runs inside AddComponent, which still has to return a reference to this object, so
        // DestroyNow can only mark the node here.
        void OnCreate() override { DestroyNow(GetNode()); }
    };
    struct ComponentOnly : Component {
        void OnCreate() override { DestroyNow(*this); }
    };
    Node& parent = Node::Create("parent");
    Node& node = Node::Create("node", &parent);
    ObjectPtr<Node> parentHandle = parent;
    ObjectPtr<SelfDestroying> first = node.AddComponent<SelfDestroying>();
    ObjectPtr<ComponentOnly> second = parent.AddComponent<ComponentOnly>();
    EXPECT_TRUE(first && second && node.IsDestroyPending());
    loop.RunFrame(0.0f);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // Its child node and its component are gone, but nothing asked for the parent itself.
    EXPECT_TRUE(parentHandle);
}

TEST(DestroyTest, DestroyingFromTheFirstOnEnableWaitsSoAddComponentReturnsALiveObject)
{
    enum class Target { ItsNode, Itself, Parent, ItsScene };
    // Has no OnDisable of its own, so the complete log of a case is OnEnable followed by
    // OnDestroy.
    struct Destroyer : Component {
        Destroyer(Target target, Log& log) : target(target), log(log) { }
        void OnEnable() override
        {
            log.push_back("OnEnable");
            Node& node = GetNode();
            switch (target) {
            case Target::ItsNode:
                DestroyNow(node);
                break;
            case Target::Itself:
                DestroyNow(*this);
                break;
            case Target::Parent:
                DestroyNow(*node.Parent());
                break;
            case Target::ItsScene:
                // Removing a scene is refused with an exception instead of being put off. The node
                // is then destroyed so that this case can share the checks below.
                EXPECT_THROW(node.GetScene().Registry().RemoveScene(node.GetScene()), std::logic_error);
                DestroyNow(node);
                break;
            }
        }
        void OnDestroy() override { log.push_back("OnDestroy"); }
        Target target;
        Log& log;
    };
    const struct {
        const char* name;
        Target target;
    } cases[] = {{"its node", Target::ItsNode}, {"itself", Target::Itself}, {"its parent", Target::Parent},
        {"its scene", Target::ItsScene}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop loop;
        Log log;
        Node& parent = Node::Create("parent");
        Node& node = Node::Create("node", &parent);
        Destroyer& made = node.AddComponent<Destroyer>(c.target, log);
        // Taken after OnEnable has already asked for the destruction, so a live handle shows that
        // the request was put off.
        ObjectPtr<Destroyer> handle = made;
        ASSERT_TRUE(handle);
        EXPECT_TRUE(made.IsActiveAndEnabled()) << "the object returned is still whole";
        // Which of the three carries the mark depends on the case: asking for the parent, for
        // example, need not mark the component.
        EXPECT_TRUE(made.IsDestroyPending() || node.IsDestroyPending() || parent.IsDestroyPending());
        EXPECT_EQ(log, (Log {"OnEnable"}));
        loop.RunFrame(0.0f);
        EXPECT_FALSE(handle);
        EXPECT_EQ(log, (Log {"OnEnable", "OnDestroy"}));
    }
}

TEST(DestroyTest, ThrowingDestroyCallbackStillDestroysEverything)
{
    Log log;
    FrameLoop loop;
    Node& root = Node::Create("root");
    Node& child = Node::Create("child", &root);
    // The failure strikes at the first callback of the first component to go, so everything else
    // in the tree still lies ahead of it.
    child.AddComponent<CallbackRecorder>(log, "child").hook = [](const std::string& callback) {
        if (callback == "OnDisable")
            throw std::runtime_error("child failed");
    };
    root.AddComponent<CallbackRecorder>(log, "root");
    ObjectPtr<Node> rootHandle = root;
    ObjectPtr<Node> childHandle = child;
    log.clear();
    // The exception reaches the caller only when the work is done: the same component still gets
    // its OnDestroy, and then the root gets both callbacks.
    EXPECT_THROW(DestroyNow(root), std::runtime_error);
    EXPECT_FALSE(rootHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(log, (Log {"child:OnDisable", "child:OnDestroy", "root:OnDisable", "root:OnDestroy"}));
}

TEST(DestroyTest, ADestroyedNodeTakesNoNewComponentsOrChildren)
{
    Log log;
    FrameLoop loop;
    Node& node = Node::Create("node");
    std::vector<bool> refused;
    node.AddComponent<CallbackRecorder>(log, "c").hook = [&](const std::string& callback) {
        // OnDisable reaches the hook as well; without this test the attempts would be made and
        // counted twice.
        if (callback != "OnDestroy")
            return;
        // Each attempt has its own try block, so the first refusal does not skip the second
        // attempt and neither exception escapes into DestroyNow.
        try {
            node.AddComponent<CallbackRecorder>(log, "late");
            refused.push_back(false);
        } catch (const std::logic_error&) {
            refused.push_back(true);
        }
        try {
            Node::Create("orphan", &node);
            refused.push_back(false);
        } catch (const std::logic_error&) {
            refused.push_back(true);
        }
    };
    DestroyNow(node);
    EXPECT_EQ(refused, (std::vector<bool> {true, true}));
}

TEST(DestroyTest, HandlesConvertAndCompare)
{
    FrameLoop loop;
    struct Plain : Component { };
    Node& node = Node::Create("node");
    Plain& plain = node.AddComponent<Plain>();
    ObjectPtr<Plain> typed = plain;
    // A handle to a derived type converts to one of its base, and both must compare equal as they
    // name the same object.
    ObjectPtr<Component> base = typed;
    ObjectPtr<Component> empty;
    EXPECT_TRUE(base == typed);
    EXPECT_FALSE(base == empty);
    EXPECT_EQ(base.Get(), &plain);
    // Takes the component down with its node, so the base handle goes dead without being touched.
    DestroyNow(node);
    EXPECT_TRUE(base == empty); // two dead handles read the same null
}

} // namespace
} // namespace engine
