/*
 * Fixes the delivery rules of Subject: observers are called in subscription order, and an emission
 * made from inside a callback waits until the current one has reached everybody. Each test lets
 * callbacks write to a trace and compares the whole sequence, so a wrong order fails as surely as
 * a missing entry. The harder cases change the subject while it is delivering: by subscribing,
 * unsubscribing, ending it, throwing or destroying it.
 */
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Trace = std::vector<std::string>;

TEST(SubjectTest, CallsObserversInSubscriptionOrder)
{
    Subject<int> subject;
    Trace trace;
    for (const char* name : {"a", "b"})
        subject.Subscribe([&trace, name](const int& v) { trace.push_back(name + std::to_string(v)); }, {},
            [&trace, name] { trace.push_back(std::string(name) + "done"); });
    // An observer object takes its place in the same order as plain callbacks do.
    subject.Subscribe(std::make_shared<LambdaObserver<int>>(
        [&](const int& v) { trace.push_back("c" + std::to_string(v)); }, nullptr, [&] { trace.push_back("cdone"); }));
    subject.OnNext(1);
    subject.OnCompleted();
    EXPECT_EQ(trace, (Trace {"a1", "b1", "c1", "adone", "bdone", "cdone"}));
    EXPECT_FALSE(subject.HasObservers());
}

TEST(SubjectTest, UnsubscribingDuringACallbackIsSafe)
{
    Subject<int> subject;
    Trace trace;
    DisposablePtr first;
    DisposablePtr second;
    DisposablePtr third;
    first = subject.Subscribe([&](const int& v) {
        trace.push_back("first" + std::to_string(v));
        if (v == 1) {
            // The callback goes on running after ending its own subscription and still uses its
            // captures, so the observer has to stay alive until it returns.
            first->Dispose(); // itself
            third->Dispose(); // one later in the order: it must not see this value either
        }
    });
    second = subject.Subscribe([&](const int& v) {
        trace.push_back("second" + std::to_string(v));
        if (v == 2)
            second->Dispose();
    });
    third = subject.Subscribe([&](const int& v) { trace.push_back("third" + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    subject.OnNext(3);
    // By the time 3 is emitted all three have left, so it reaches nobody.
    EXPECT_EQ(trace, (Trace {"first1", "second1", "second2"}));
    EXPECT_FALSE(subject.HasObservers());
    first->Dispose(); // twice is harmless
}

TEST(SubjectTest, SubscribingDuringACallbackReceivesOnlyLaterValues)
{
    Subject<int> subject;
    Trace trace;
    subject.Subscribe([&](const int& v) {
        trace.push_back("outer" + std::to_string(v));
        if (v == 1) {
            // The inner observer joins before this 2 is delivered but must not see it. Being
            // subscribed at delivery time is not enough: what counts is being subscribed when the
            // value was emitted, so inner gets only 3.
            subject.OnNext(2); // queued before the new observer subscribes
            subject.Subscribe([&](const int& w) { trace.push_back("inner" + std::to_string(w)); });
            subject.OnNext(3);
        }
    });
    subject.OnNext(1);
    EXPECT_EQ(trace, (Trace {"outer1", "outer2", "outer3", "inner3"}));
}

TEST(SubjectTest, ReentrantEmissionsReachEveryObserverInOrder)
{
    Subject<int> subject;
    Trace trace;
    subject.Subscribe(
        [&](const int& v) {
            // The order shows queueing: b1 comes before a2, whereas nested delivery would give a1,
            // a2, b2, b1.
            trace.push_back("a" + std::to_string(v));
            if (v == 1) {
                subject.OnNext(2);
                subject.OnCompleted();
                subject.OnNext(99); // after the ending: ignored
            }
            if (v == 2)
                subject.OnNext(3); // re-entrant from a queued delivery, still before the ending
        },
        {}, [&] { trace.push_back("adone"); });
    subject.Subscribe(
        [&](const int& v) { trace.push_back("b" + std::to_string(v)); }, {}, [&] { trace.push_back("bdone"); });
    subject.OnNext(1);
    // 3 was emitted after OnCompleted was requested, so the ending wins over it.
    EXPECT_EQ(trace, (Trace {"a1", "b1", "a2", "b2", "adone", "bdone"}));
    EXPECT_TRUE(subject.IsStopped());
}

TEST(SubjectTest, LateSubscribersGetTheEndingAtOnce)
{
    Subject<int> completed;
    // Ended before anyone subscribes, so the ending has to be replayed inside Subscribe itself;
    // done is checked right after it with no further emission.
    completed.OnCompleted();
    bool done = false;
    completed.Subscribe([](const int&) {}, {}, [&] { done = true; });
    EXPECT_TRUE(done);

    Subject<int> failed;
    failed.OnError(std::make_exception_ptr(std::runtime_error("gone")));
    std::string message;
    failed.Subscribe([](const int&) {},
        [&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::runtime_error& error) {
                message = error.what();
            }
        });
    EXPECT_EQ(message, "gone");
}

TEST(SubjectTest, ErrorsWithoutAHandlerReachTheEmitter)
{
    Subject<int> subject;
    subject.Subscribe([](const int&) {});
    // With no error callback the exception is rethrown out of OnError. The subject still counts as
    // ended and drops its observers.
    EXPECT_THROW(subject.OnError(std::make_exception_ptr(std::runtime_error("boom"))), std::runtime_error);
    EXPECT_FALSE(subject.HasObservers());
}

TEST(SubjectTest, AThrowingCallbackLeavesTheSubjectUsableAndKeepsQueuedValues)
{
    Subject<int> subject;
    Trace trace;
    subject.Subscribe([&](const int& v) {
        trace.push_back("a" + std::to_string(v));
        if (v == 1) {
            // Queued behind 1, and the throw that follows must not lose it.
            subject.OnNext(2);
            throw std::runtime_error("handler failed");
        }
    });
    subject.Subscribe([&](const int& v) { trace.push_back("b" + std::to_string(v)); });
    EXPECT_THROW(subject.OnNext(1), std::runtime_error);
    // The throw cuts the delivery of 1 short, so b never gets it, and 2 stays in the queue.
    EXPECT_EQ(trace, (Trace {"a1"}));
    // The next emission first delivers the waiting 2 to both observers, then its own 3.
    subject.OnNext(3);
    EXPECT_EQ(trace, (Trace {"a1", "a2", "b2", "a3", "b3"}));
}

TEST(SubjectTest, DestroyingTheSubjectFromItsOwnCallbackIsSafe)
{
    auto subject = std::make_unique<Subject<int>>();
    Trace trace;
    // Taken now because the pointer is null once the callback has run.
    auto stream = subject->AsObservable();
    subject->Subscribe([&](const int& v) {
        trace.push_back("a" + std::to_string(v));
        // Destroys the subject while its OnNext is still on the stack. The delivery in progress
        // must not depend on the subject object any more, since b is still expected to receive 1.
        subject.reset();
    });
    subject->Subscribe([&](const int& v) { trace.push_back("b" + std::to_string(v)); });
    subject->OnNext(1);
    EXPECT_EQ(trace, (Trace {"a1", "b1"}));
    // The stream outlives its subject and then never emits.
    bool called = false;
    // Subscribe must return a usable handle even here, as Dispose is called on it directly.
    // Neither a value nor a completion may arrive.
    stream.Subscribe([&](const int&) { called = true; }, {}, [&] { called = true; })->Dispose();
    EXPECT_FALSE(called);
}

TEST(SubjectTest, UnitSubjectsTakeCallbacksWithoutAValue)
{
    Subject<Unit> clicks;
    int count = 0;
    clicks.Subscribe([&] { ++count; });
    clicks.AsObservable().Subscribe([&](const Unit&) { ++count; });
    // Unit carries no data, so OnNext takes no argument; the callback with a Unit parameter and
    // the one without are each called once.
    clicks.OnNext();
    EXPECT_EQ(count, 2);
}

} // namespace
} // namespace engine
