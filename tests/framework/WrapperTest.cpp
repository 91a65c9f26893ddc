/*
 * Runs the loading wrappers of Presenter in a simulated world, where a test starts a task and then
 * advances frames until a condition holds. The parameterised suite scripts what a step does on
 * each run and how the player answers each retry dialog, then compares the result, the run count,
 * the dialog texts and the log. The plain fixture covers steps that return a pair, a value or
 * nothing, and one that throws. Both fixtures go to the title first, because its freeze count and
 * the modal list show whether a wrapper cleaned up after itself.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/MessageDialogPresenter.h"
#include "framework/Presenter.h"
#include "framework/RootPresenter.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

constexpr const char* OkButton = "MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton";
constexpr const char* Body = "MessageDialogView/WindowCanvas/Window/Body";
// Frames run after the dialog joins the modal list, before its body is read and its button or the
// back key is used.
constexpr int Opened = 15;

// Fails carries an empty message and FailsWithMessage its own, since the dialog text depends on
// which it gets.
enum class StepRun { Succeeds, Fails, FailsWithMessage, Canceled, Throws };
enum class Reply { Ok, Close };

// One scripted scenario. Each execution of the step takes one entry of runs, and each dialog takes
// one reply and yields one body. FailsTwiceThenSucceeds thus has three runs but two replies and
// two bodies.
struct RetryCase {
    const char* name;
    bool canRetry;
    std::vector<StepRun> runs;
    std::vector<Reply> replies;
    bool result;
    std::vector<std::string> bodies;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RetryCase& retry, std::ostream* out)
{
    *out << retry.name;
}

class RetryWrapper : public ::testing::TestWithParam<RetryCase> {
protected:
    RetryWrapper() { world.StartOnTitle(); }

    // Declared before the world, so it is constructed first and destroyed last.
    engine::LogCapture log;
    FrameworkWorld world;
};

TEST_P(RetryWrapper, RunsTheStepUnderOneCoverForAsLongAsThePlayerRetries)
{
    const RetryCase& retry = GetParam();
    // The script and the counter sit behind shared pointers, so any copy of the step works on the
    // same ones and the test can still read the count afterwards.
    auto runs = std::make_shared<std::deque<StepRun>>(retry.runs.begin(), retry.runs.end());
    auto ran = std::make_shared<int>(0);
    // A lambda coroutine reaches its captures through the closure object, not through its own
    // frame, so the step is a named local that lives until the test ends.
    auto step = [runs, ran]() -> engine::Task<TransitionResult> {
        ++*ran;
        // Taken without a check for an empty queue: a case must script a run for each execution it
        // causes.
        StepRun run = runs->front();
        runs->pop_front();
        switch (run) {
        case StepRun::Succeeds:
            co_return TransitionResult::Ok();
        case StepRun::Fails:
            co_return TransitionResult::Error("", AppStatusCode::Error);
        case StepRun::FailsWithMessage:
            co_return TransitionResult::Error("通信に失敗しました", AppStatusCode::NetworkError);
        case StepRun::Canceled:
            co_return TransitionResult::Canceled();
        case StepRun::Throws:
            throw std::runtime_error("the step broke");
        }
        co_return TransitionResult::Ok();
    };
    auto title = world.App()->CurrentPresenter();
    int64_t called = world.FrameCount();
    engine::Task<bool> task = Presenter::ExecuteSingleLoadingTask(retry.canRetry, step);
    EXPECT_EQ(*ran, 0) << "the cover comes first, a frame later";
    std::vector<std::string> bodies;
    for (Reply reply : retry.replies) {
        // Two modals mean that the retry dialog lies on top of the loading cover. The title
        // beneath is still frozen just once.
        world.FramesUntil([&] { return world.App()->ModalPresenters().size() == 2; });
        EXPECT_EQ(title->FrozenCount(), 1);
        world.Frames(Opened);
        bodies.push_back(world.input.Find(Body)->GetComponent<engine::Text>()->GetText());
        // Ok asks for another run. The back key closes the dialog, which counts as giving up.
        if (reply == Reply::Ok)
            world.input.Tap(OkButton);
        else
            world.input.PressBack();
        // Without this wait the next round would find the same dialog still open and answer it
        // twice. The condition holds both when the cover stays for another run and when everything
        // closes.
        world.FramesUntil([&] { return world.App()->ModalPresenters().size() != 2; });
    }
    world.FramesUntil([&] { return task.IsCompleted(); });
    EXPECT_GT(world.FrameCount(), called + 1);
    EXPECT_EQ(task.GetResult(), retry.result);
    // Every scripted run was used and none was added, so a missing or surplus retry shows here
    // even if the result is right.
    EXPECT_EQ(*ran, static_cast<int>(retry.runs.size()));
    EXPECT_EQ(bodies, retry.bodies);
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    EXPECT_EQ(title->FrozenCount(), 0);
    // Ordinary failures leave the log empty; a thrown exception leaves exactly its what() text.
    bool threw = std::find(retry.runs.begin(), retry.runs.end(), StepRun::Throws) != retry.runs.end();
    EXPECT_EQ(log.Messages(), threw ? std::vector<std::string> {"the step broke"} : std::vector<std::string> {})
        << "the exception goes to the logger, not to the crash reporter";
}

// The expected bodies show where the text comes from: an empty message gives a general sentence
// ending in "。", a step's own message replaces it, and an exception gives the general sentence
// without "。". The names become test name suffixes, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, RetryWrapper,
    ::testing::Values(RetryCase {"SucceedsAtOnce", true, {StepRun::Succeeds}, {}, true, {}},
        RetryCase {"FailsTwiceThenSucceeds", true, {StepRun::Fails, StepRun::FailsWithMessage, StepRun::Succeeds},
            {Reply::Ok, Reply::Ok}, true,
            {"エラーが発生しました。\nリトライしますか？", "通信に失敗しました\nリトライしますか？"}},
        RetryCase {"ThePlayerGivesUp", true, {StepRun::Fails}, {Reply::Close}, false,
            {"エラーが発生しました。\nリトライしますか？"}},
        RetryCase {"NoRetryMeansNoDialog", false, {StepRun::Fails}, {}, false, {}},
        RetryCase {"ACancelMeansNoDialog", true, {StepRun::Canceled}, {}, false, {}},
        RetryCase {"AnExceptionIsAFailure", true, {StepRun::Throws, StepRun::Succeeds}, {Reply::Ok}, true,
            {"エラーが発生しました\nリトライしますか？"}}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

class Wrappers : public ::testing::Test {
protected:
    Wrappers() { world.StartOnTitle(); }

    FrameworkWorld world;
};

// Both steps return 7, but the failed one yields 0: on failure the wrapper drops the step's value
// and hands out a default one.
TEST_F(Wrappers, APairStepYieldsItsValueOrTheDefault)
{
    auto good = []() -> engine::Task<std::pair<TransitionResult, int>> {
        co_return std::pair<TransitionResult, int>(TransitionResult::Ok(), 7);
    };
    auto bad = []() -> engine::Task<std::pair<TransitionResult, int>> {
        co_return std::pair<TransitionResult, int>(TransitionResult::Error("", AppStatusCode::Error), 7);
    };
    engine::Task<std::pair<bool, int>> succeeded = Presenter::ExecuteSingleLoadingTask(false, good);
    engine::Task<std::pair<bool, int>> failed = Presenter::ExecuteSingleLoadingTask(false, bad);
    world.FramesUntil([&] { return succeeded.IsCompleted() && failed.IsCompleted(); });
    EXPECT_EQ(succeeded.GetResult(), std::make_pair(true, 7));
    EXPECT_EQ(failed.GetResult(), std::make_pair(false, 0));

    auto plain = []() -> engine::Task<void> { co_return; };
    engine::Task<bool> done = Presenter::ExecuteSingleLoadingTask(true, plain);
    world.FramesUntil([&] { return done.IsCompleted(); });
    EXPECT_TRUE(done.GetResult()) << "a step without outcome that ends normally succeeds";
}

// Here the exception reaches the caller through GetResult, unlike in ExecuteSingleLoadingTask,
// which turns it into a failed run. The step waits a frame first, so it throws after a suspension
// and not within the call.
TEST_F(Wrappers, AStepThatThrowsUnderTheMiniLoadingCoverStillEndsItsModal)
{
    auto title = world.App()->CurrentPresenter();
    auto throwing = []() -> engine::Task<void> {
        co_await engine::NextFrame();
        throw std::runtime_error("step failed");
    };
    engine::Task<void> task = Presenter::ExecuteWithMiniLoadingView(throwing);
    world.FramesUntil([&] { return task.IsCompleted(); });
    EXPECT_THROW(task.GetResult(), std::runtime_error);
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    EXPECT_EQ(title->FrozenCount(), 0) << "the screen beneath takes input again";
    EXPECT_EQ(world.input.Find("LoadingView"), nullptr);
}

// Compares the two forms by the frames until a modal appears. The difference is checked, not an
// absolute count: if the plain form needs n frames, the valued one needs n + 1.
TEST_F(Wrappers, TheFormWithoutOutcomeLoadsTheCoverWithinTheCall)
{
    auto step = []() -> engine::Task<void> { co_return; };
    engine::Task<void> warmUp = Presenter::ExecuteWithMiniLoadingView(step); // the template is held from then on
    world.FramesUntil([&] { return warmUp.IsCompleted(); });
    int64_t called = world.FrameCount();
    engine::Task<void> plain = Presenter::ExecuteWithMiniLoadingView(step);
    world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
    int64_t plainShown = world.FrameCount() - called;
    // The second measurement also waits for a non-empty modal list, so the first cover has to be
    // gone before it starts.
    world.FramesUntil([&] { return plain.IsCompleted(); });

    auto valued = []() -> engine::Task<int> { co_return 1; };
    called = world.FrameCount();
    engine::Task<int> withOutcome = Presenter::ExecuteWithMiniLoadingView(valued);
    world.FramesUntil([&] { return !world.App()->ModalPresenters().empty(); });
    EXPECT_EQ(world.FrameCount() - called, plainShown + 1) << "the form with an outcome starts a frame later";
    world.FramesUntil([&] { return withOutcome.IsCompleted(); });
    EXPECT_EQ(withOutcome.GetResult(), 1);
}

} // namespace
} // namespace ostrel
