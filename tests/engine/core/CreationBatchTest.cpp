/*
 * Checks that an open CreationBatch holds back OnCreate and OnEnable of the components added under
 * it, so that a builder can finish the tree and set references first. The held callbacks run when
 * the outermost batch goes out of scope or when Complete is called. The second test disturbs that
 * run: one held component is already destroyed, one throws and one adds another.
 */
#include "CallbackRecorder.h"

#include "engine/core/CreationBatch.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::CallbackRecorder;
using Log = std::vector<std::string>;

// Reads a reference in OnCreate that its builder sets after adding it.
struct Wired : CallbackRecorder {
    using CallbackRecorder::CallbackRecorder;
    ObjectPtr<Node> target;
    std::string seenInCreate;

protected:
    void OnCreate() override
    {
        seenInCreate = target ? target->Name() : "<none>";
        CallbackRecorder::OnCreate();
    }
};

TEST(CreationBatchTest, CallbacksWaitUntilTheTreeIsBuiltAndWired)
{
    Log log;
    FrameLoop loop;
    // A pointer, because the component is made inside the batch's scope and read after it.
    Wired* wired = nullptr;
    {
        CreationBatch batch;
        Node& root = Node::Create("root");
        wired = &root.AddComponent<Wired>(log, "root");
        Node& child = Node::Create("child", &root);
        child.AddComponent<CallbackRecorder>(log, "child");
        // Switched off while its component is held: OnCreate still comes when the batch ends, but
        // OnEnable does not.
        child.SetActive(false);
        wired->target = child;
        {
            // The end of this inner batch must release nothing, as the outer one is still open.
            CreationBatch nested;
            Node::Create("inner", &root).AddComponent<CallbackRecorder>(log, "inner");
        }
        EXPECT_TRUE(log.empty());
        loop.RunFrame(0.0f); // held components take no part in the frame either
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(wired->seenInCreate, "child");
    EXPECT_EQ(log, (Log {"root:OnCreate", "root:OnEnable", "child:OnCreate", "inner:OnCreate", "inner:OnEnable"}));
}

TEST(CreationBatchTest, HeldComponentsDestroyedEarlyOrFailingDoNotStopTheRest)
{
    Log log;
    FrameLoop loop;
    Node& node = Node::Create("node");
    CreationBatch batch;
    auto& gone = node.AddComponent<CallbackRecorder>(log, "gone");
    auto& failing = node.AddComponent<CallbackRecorder>(log, "failing");
    failing.hook = [](const std::string& callback) {
        if (callback == "OnCreate")
            throw std::runtime_error("bad template");
    };
    auto& spawner = node.AddComponent<CallbackRecorder>(log, "spawner");
    spawner.hook = [&](const std::string& callback) {
        if (callback == "OnCreate")
            node.AddComponent<CallbackRecorder>(log, "spawned"); // the batch is over for it
    };
    ObjectPtr<CallbackRecorder> goneHandle = gone;
    DestroyNow(gone);
    EXPECT_FALSE(goneHandle);
    // The exception comes out after the remaining components were served: the log below has the
    // spawner's callbacks although "failing" came before it.
    EXPECT_THROW(batch.Complete(), std::runtime_error);
    // Nothing is left to run, so a second call neither throws again nor repeats a callback.
    batch.Complete();
    // "spawned" runs its callbacks at once, nested in the spawner's OnCreate, so they come before
    // the spawner's OnEnable.
    EXPECT_EQ(log,
        (Log {"failing:OnCreate", "spawner:OnCreate", "spawned:OnCreate", "spawned:OnEnable", "spawner:OnEnable"}));
    // Spawner and spawned: the one that threw in OnCreate is removed from the node.
    EXPECT_EQ(node.GetComponents<CallbackRecorder>().size(), 2u);
    EXPECT_EQ(CreationBatch::Current(), nullptr);
}

} // namespace
} // namespace engine
