/*
 * Checks how a cancellation request travels from a source through its tokens to registered
 * callbacks and linked sources. Most behaviour is covered by a table whose entries write a trace
 * of what ran and in which order. Separate tests cover the number of registrations a source holds
 * and the exception thrown by a cancelled token. A registration is tied to its handle: destroying
 * or unregistering the handle before the request keeps the callback from running, so the tests
 * keep handles in named variables.
 */
#include "engine/async/Cancellation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Trace = std::vector<std::string>;

TEST(CancellationTest, SourcesTokensAndRegistrations)
{
    struct Case {
        const char* name;
        std::function<void(Trace&)> run;
        // Compared as a whole, so a missing, extra or reordered entry fails the case.
        Trace expected;
    };
    const Case cases[] = {
        {"callbacks run once, in registration order",
            [](Trace& t) {
                CancellationTokenSource source;
                auto a = source.Token().Register([&] { t.push_back("a"); });
                auto b = source.Token().Register([&] { t.push_back("b"); });
                source.Cancel();
                // The repeated request must add nothing to the trace, since the callbacks have
                // already run.
                source.Cancel();
                t.push_back(source.Token().IsCancellationRequested() ? "cancelled" : "not cancelled");
            },
            {"a", "b", "cancelled"}},
        {"registering on a cancelled token runs at once",
            [](Trace& t) {
                CancellationTokenSource source;
                source.Cancel();
                // Register calls the callback before it returns, which is why "late" comes ahead
                // of "registered".
                auto late = source.Token().Register([&] { t.push_back("late"); });
                t.push_back("registered");
            },
            {"late", "registered"}},
        {"a destroyed registration never runs",
            [](Trace& t) {
                CancellationTokenSource source;
                // The optional lets the handle be destroyed before the request while the source
                // lives on.
                std::optional<CancellationRegistration> gone(source.Token().Register([&] { t.push_back("gone"); }));
                auto kept = source.Token().Register([&] { t.push_back("kept"); });
                gone.reset();
                source.Cancel();
            },
            {"kept"}},
        {"unregistering a later callback from inside an earlier one",
            [](Trace& t) {
                CancellationTokenSource source;
                // Declared ahead of the first callback, which captures it by reference, and filled
                // in only after that callback is registered.
                CancellationRegistration second;
                auto first = source.Token().Register([&] {
                    t.push_back("first");
                    // This runs in the middle of Cancel, so the pass over the callbacks has to
                    // notice removals made while it is under way.
                    second.Unregister();
                });
                second = source.Token().Register([&] { t.push_back("second"); });
                source.Cancel();
            },
            {"first"}},
        {"a callback registered after an unregistered one still runs last",
            [](Trace& t) {
                CancellationTokenSource source;
                auto a = source.Token().Register([&] { t.push_back("a"); });
                std::optional<CancellationRegistration> b(source.Token().Register([&] { t.push_back("b"); }));
                auto c = source.Token().Register([&] { t.push_back("c"); });
                // Leaves a gap between a and c. If d took over that place it would run before c,
                // and the trace would read a, d, c.
                b.reset();
                auto d = source.Token().Register([&] { t.push_back("d"); });
                source.Cancel();
            },
            {"a", "c", "d"}},
        {"the default token is never cancelled",
            [](Trace& t) {
                // With no source behind it, the token accepts a callback that will not run, and
                // the throwing check returns quietly.
                CancellationToken none;
                auto registration = none.Register([&] { t.push_back("ran"); });
                t.push_back(none.CanBeCanceled() ? "can" : "cannot");
                none.ThrowIfCancellationRequested();
            },
            {"cannot"}},
        {"copies of a source share it",
            [](Trace& t) {
                CancellationTokenSource source;
                auto token = source.Token();
                auto copy = source;
                copy.Cancel();
                t.push_back(
                    token.IsCancellationRequested() && source.IsCancellationRequested() ? "shared" : "separate");
            },
            {"shared"}},
        {"a linked source follows any parent, not the other way",
            [](Trace& t) {
                CancellationTokenSource first, second;
                auto linked = CancellationTokenSource::CreateLinked(first.Token(), second.Token());
                auto registration = linked.Token().Register([&] { t.push_back("linked cancelled"); });
                // Cancelling the child runs the child's own callback but must not travel up to the
                // parents.
                linked.Cancel();
                t.push_back(first.IsCancellationRequested() ? "parent cancelled" : "parent untouched");

                // Both parents are still uncancelled here, so the new link starts clean and the
                // request on the second parent alone must reach it.
                auto again = CancellationTokenSource::CreateLinked(first.Token(), second.Token());
                second.Cancel();
                t.push_back(again.IsCancellationRequested() ? "follows second" : "missed second");
            },
            {"linked cancelled", "parent untouched", "follows second"}},
        {"linking to a cancelled token is cancelled at once",
            [](Trace& t) {
                CancellationTokenSource parent;
                parent.Cancel();
                // The default token in the list adds nothing; the cancelled parent is enough for
                // the new source to start out cancelled.
                auto linked = CancellationTokenSource::CreateLinked({CancellationToken(), parent.Token()});
                t.push_back(linked.IsCancellationRequested() ? "cancelled" : "not cancelled");
            },
            {"cancelled"}},
        {"a dropped linked source leaves its parent clean",
            [](Trace& t) {
                CancellationTokenSource parent;
                std::optional<CancellationTokenSource> linked = CancellationTokenSource::CreateLinked(parent.Token());
                // Taken before the linked source is dropped. The expected entry requires that a
                // surviving token still sees the parent's request, so dropping the source must not
                // cut the link while the token is held.
                auto token = linked->Token();
                linked.reset();
                parent.Cancel();
                t.push_back(token.IsCancellationRequested() ? "token still follows" : "token lost");
            },
            {"token still follows"}},
        {"a throwing callback does not stop the others",
            [](Trace& t) {
                CancellationTokenSource source;
                auto a = source.Token().Register([] { throw std::runtime_error("first"); });
                auto b = source.Token().Register([] { throw std::runtime_error("second"); });
                auto c = source.Token().Register([&] { t.push_back("c ran"); });
                try {
                    // Cancel runs the remaining callbacks before it rethrows, so "c ran" comes
                    // first. Of the two exceptions only the earlier one gets out.
                    source.Cancel();
                } catch (const std::runtime_error& error) {
                    t.push_back(std::string("rethrew ") + error.what());
                }
            },
            {"c ran", "rethrew first"}},
    };
    for (const auto& c : cases) {
        Trace trace;
        c.run(trace);
        EXPECT_EQ(trace, c.expected) << c.name;
    }
}

TEST(CancellationTest, ALongLivedSourceHoldsOnlyTheRegistrationsStillWaiting)
{
    CancellationTokenSource root;
    // Repeating the batch on one source shows that the count returns to zero each time instead of
    // creeping up.
    for (int batch = 0; batch < 3; ++batch) {
        {
            std::vector<CancellationTokenSource> linked;
            std::vector<CancellationRegistration> registrations;
            for (int i = 0; i < 10000; ++i) {
                linked.push_back(CancellationTokenSource::CreateLinked(root.Token()));
                registrations.push_back(root.Token().Register([] {}));
            }
            // Each linked source accounts for one registration on the root, so 10000 links and
            // 10000 direct callbacks make 20000.
            EXPECT_EQ(root.RegistrationCount(), 20000u);
            // Every second handle is released, which takes away 5000 and leaves gaps spread over
            // the whole range.
            for (size_t i = 0; i < registrations.size(); i += 2)
                registrations[i].Unregister();
            EXPECT_EQ(root.RegistrationCount(), 15000u);
        }
        EXPECT_EQ(root.RegistrationCount(), 0u) << "batch " << batch;
    }
    // The handle is still alive after the request, so the zero count comes from Cancel and not
    // from the handle's destructor.
    auto last = root.Token().Register([] {});
    root.Cancel();
    EXPECT_EQ(root.RegistrationCount(), 0u);
}

TEST(CancellationTest, ThrowIfCancellationRequestedThrowsOperationCanceled)
{
    CancellationTokenSource source;
    EXPECT_NO_THROW(source.Token().ThrowIfCancellationRequested());
    source.Cancel();
    EXPECT_THROW(source.Token().ThrowIfCancellationRequested(), OperationCanceledException);
}

} // namespace
} // namespace engine
