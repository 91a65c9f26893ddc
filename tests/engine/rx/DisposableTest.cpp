/*
 * Pins down who ends a subscription and when: a handle disposed by hand, a group of handles, or a
 * node that owns them. Most tests record what ran in a counter or trace and compare it after each
 * owner has been disposed, cleared or destroyed. AddTo is the link between a Subject's
 * subscription and its owner, and HasObservers confirms that the subject has let go.
 */
#include "engine/rx/Disposable.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/rx/AddTo.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(DisposableTest, CreateRunsItsActionOnceEvenWhenDisposedFromInside)
{
    int runs = 0;
    DisposablePtr disposable;
    disposable = Disposable::Create([&] {
        ++runs;
        // The nested call must find the action already spent; otherwise it would recurse without
        // end.
        disposable->Dispose();
    });
    disposable->Dispose();
    disposable->Dispose();
    EXPECT_EQ(runs, 1);
    Disposable::Empty()->Dispose();
}

TEST(DisposableTest, CompositeDisposesInOrderAndEverythingAddedAfterwards)
{
    std::vector<std::string> trace;
    CompositeDisposable group;
    group.Add(Disposable::Create([&] { trace.push_back("a"); }));
    // An entry that adds to the group while it is being disposed.
    group.Add(Disposable::Create([&] {
        trace.push_back("b");
        // By now the group is being disposed, so the new entry has to be disposed too before
        // Dispose returns.
        group.Add(Disposable::Create([&] { trace.push_back("late"); }));
    }));
    auto kept = Disposable::Create([&] { trace.push_back("kept"); });
    group.Add(kept);
    // Remove hands the entry back undisposed, which is why "kept" is missing from the trace; a
    // second Remove finds nothing.
    EXPECT_TRUE(group.Remove(kept));
    EXPECT_FALSE(group.Remove(kept));
    EXPECT_EQ(group.Count(), 2u);

    group.Dispose();
    EXPECT_TRUE(group.IsDisposed());
    group.Add(Disposable::Create([&] { trace.push_back("after"); }));
    EXPECT_EQ(trace, (std::vector<std::string> {"a", "b", "late", "after"}));
    EXPECT_EQ(group.Count(), 0u);
}

TEST(DisposableTest, ClearDisposesButKeepsTheGroupOpen)
{
    int disposed = 0;
    CompositeDisposable group;
    group.Add(Disposable::Create([&] { ++disposed; }));
    // Unlike Dispose, Clear leaves the group accepting entries: the second one is held, not
    // disposed on arrival.
    group.Clear();
    group.Add(Disposable::Create([&] { ++disposed; }));
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(group.IsDisposed());
    EXPECT_EQ(group.Count(), 1u);
}

TEST(DisposableTest, AGroupEndsItsSubscriptionsWhenDestroyed)
{
    Subject<int> subject;
    int seen = 0;
    {
        CompositeDisposable group;
        // AddTo passes the subscription back, so a caller can still end it ahead of its owner.
        auto subscription = AddTo(subject.Subscribe([&](const int&) { ++seen; }), group);
        EXPECT_NE(subscription, nullptr);
        subject.OnNext(1);
    }
    subject.OnNext(2);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(subject.HasObservers());
}

TEST(DisposableTest, ANodeEndsItsSubscriptionsWhenItIsDestroyed)
{
    FrameLoop loop;
    Subject<int> subject;
    std::vector<std::string> seen;
    Node& view = Node::Create("view");
    Node& child = Node::Create("child", &view);
    AddTo(subject.Subscribe([&](const int& v) { seen.push_back("view" + std::to_string(v)); }), view);
    AddTo(subject.Subscribe([&](const int& v) { seen.push_back("child" + std::to_string(v)); }), child);
    auto disposedEarly
        = AddTo(subject.Subscribe([&](const int& v) { seen.push_back("early" + std::to_string(v)); }), view);
    disposedEarly->Dispose();

    subject.OnNext(1);
    Destroy(view);
    subject.OnNext(2); // destruction waits for the end of the frame
    loop.RunFrame(1.0f / 60.0f);
    subject.OnNext(3);
    // The child was never destroyed directly: it goes with its parent, so neither of them sees 3.
    EXPECT_EQ(seen, (std::vector<std::string> {"view1", "child1", "view2", "child2"}));
    EXPECT_FALSE(subject.HasObservers());
}

} // namespace
} // namespace engine
