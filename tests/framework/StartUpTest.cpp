/*
 * Takes the application from a scene load to its disposal in a simulated world and reads the
 * outcome from the call trace, the application's state and a recording crash reporter. Loading a
 * scene brings an activator, which creates the application and starts it on the presenter that the
 * scene's root view names. Loads and dialogs advance as frames are run, so the tests start an
 * operation and then run a fixed number of frames or wait for a condition before checking. The
 * knobs and the trace are shared static state, so a knob is set after the world is built and
 * before the title is loaded.
 */
#include "FrameworkWorld.h"
#include "StandInScreens.h"

#include "framework/ApplicationActivator.h"
#include "framework/RootPresenter.h"

#include "framework/BuildSettings.h"
#include "framework/DialogPresenter.h"
#include "framework/UIUtil.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/SceneRegistry.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RecordingCrashReporter.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::FrameworkWorld;

// The whole trace is compared, not just searched, so an additional call or a different order fails
// as well. LoadAsync.done before AppearAsync shows that the screen appears after its load has
// finished.
TEST(StartUp, TheTitleSceneStartsTheApplicationOnItsRootView)
{
    FrameworkWorld world;
    world.StartOnTitle();
    ASSERT_TRUE(world.App());
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");
    EXPECT_FALSE(world.App()->IsExecutingTransition());
    EXPECT_EQ(world.App()->CurrentPresenter()->FrozenCount(), 0);
    EXPECT_EQ(StandInScreens::Log().Calls(),
        (std::vector<std::string> {"TitlePresenter.LoadAsync", "TitlePresenter.LoadAsync.done",
            "TitlePresenter.AppearAsync", "TitlePresenter.OnDidAppear"}))
        << "the first screen is shown without a fade: nothing disappears";
}

TEST(StartUp, ASecondTitleSceneBringsAnActivatorThatRemovesItself)
{
    FrameworkWorld world;
    world.StartOnTitle();
    auto application = world.App();
    // Additive loading leaves the first title scene in place, so both activators exist for a
    // moment. A replacing load would take the first one away and prove nothing about the second.
    world.loop.Service<engine::SceneManager>()
        .LoadSceneAsync(StandInScreens::TitleSceneName, engine::LoadSceneMode::Additive)
        .Forget();
    world.Frames(3);
    std::vector<ApplicationActivator*> activators
        = world.loop.Service<engine::SceneRegistry>().FindAllActive<ApplicationActivator>();
    ASSERT_EQ(activators.size(), 1u) << "the second one destroyed its own object";
    EXPECT_EQ(activators.front()->GetApplication(), application);
    EXPECT_EQ(world.App(), application);
    EXPECT_FALSE(application->CurrentPresenter()->IsDisposed()) << "its destruction disposed nothing";
}

TEST(StartUp, ASceneWithoutARootViewOrWithoutItsPresenterStartsNothing)
{
    // Unnamed overrides nothing, so it is a root view that names no presenter. The loop covers
    // both ways of having nothing to start: no view at all, and a view without a presenter.
    struct Unnamed final : RootView { };
    for (bool withView : {false, true}) {
        FrameworkWorld world;
        auto& scenes = world.loop.Service<engine::SceneManager>();
        scenes.RegisterScene("Bare", [withView](engine::Scene& scene) {
            if (withView)
                engine::Node::CreateIn(scene, "View", engine::TransformKind::Rect).AddComponent<Unnamed>();
            engine::Node::CreateIn(scene, "Activator").AddComponent<ApplicationActivator>();
        });
        // The instance is compared with its earlier value instead of with null, so the check holds
        // whatever the instance was before the scene was loaded.
        std::shared_ptr<Application> before = Application::Instance();
        scenes.LoadSceneAsync("Bare").Forget();
        world.Frames(5);
        auto* activator = world.loop.Service<engine::SceneRegistry>().FindFirstActive<ApplicationActivator>();
        ASSERT_TRUE(activator);
        ASSERT_TRUE(activator->GetApplication()) << "the application object exists";
        EXPECT_FALSE(activator->GetApplication()->CurrentPresenter());
        EXPECT_EQ(Application::Instance(), before) << "but it was never started";
    }
}

// Three failures and the final success make four LoadAsync entries. Their frame numbers must rise
// strictly, which rules out a retry that loops inside a single frame.
TEST(StartUp, TheFirstLoadIsRepeatedAFrameApartUntilItSucceeds)
{
    FrameworkWorld world;
    StandInScreens::Knobs().titleLoadFailures = 3;
    world.loop.Service<engine::SceneManager>().LoadSceneAsync(StandInScreens::TitleSceneName).Forget();
    // Each failure asks with the retry dialog; closing it runs the load again all the same.
    for (int failure = 0; failure < 3; ++failure) {
        // The application does not exist until the activator has run, so the pointer is tested
        // before the modal list is read.
        world.FramesUntil([&] { return world.App() && world.App()->ModalPresenters().size() == 1; });
        world.Frames(15);
        world.input.PressBack();
        // Without waiting for the list to empty, the next pass could find the dialog that is still
        // closing, take it for the next failure's and press back too early.
        world.FramesUntil([&] { return world.App()->ModalPresenters().empty(); });
    }
    world.FramesUntil([] { return StandInScreens::Log().Contains("TitlePresenter.OnDidAppear"); });
    std::vector<int64_t> loads;
    // The comparison is on the full text, so the matching ".done" entries are not counted as
    // attempts.
    for (const auto& entry : StandInScreens::Log().entries)
        if (entry.call == "TitlePresenter.LoadAsync")
            loads.push_back(entry.frame);
    ASSERT_EQ(loads.size(), 4u);
    for (size_t i = 1; i < loads.size(); ++i)
        EXPECT_GT(loads[i], loads[i - 1]) << "never two attempts in one frame";
    EXPECT_EQ(world.CurrentScreen(), "TitlePresenter");
}

// Two dialogs are stacked over the title and named, so that the disposal trace tells them apart:
// upper, lower, then the screen beneath them.
TEST(StartUp, DisposingTearsDownTopDialogFirstAndTheScreenLast)
{
    FrameworkWorld world;
    world.StartOnTitle();
    auto first = DialogPresenter::ShowModalAsync<CodeDialogPresenter>();
    world.FramesUntil([&] { return world.App()->ModalPresenters().size() == 1; });
    // Last() follows the most recently loaded dialog, so the lower one has to be locked before the
    // second is opened. The strong pointers also keep the presenters alive for the checks after
    // disposal.
    auto lower = CodeDialogPresenter::Last().lock();
    lower->name = "lower";
    auto second = DialogPresenter::ShowModalAsync<CodeDialogPresenter>();
    world.FramesUntil([&] { return world.App()->ModalPresenters().size() == 2; });
    auto upper = CodeDialogPresenter::Last().lock();
    upper->name = "upper";
    auto title = world.App()->CurrentPresenter();
    // Clearing the trace drops the start-up and dialog entries, leaving just the disposals to
    // compare.
    StandInScreens::Log() = {};
    // Finding the handler first proves that the name is right, so its absence at the end means
    // that it was removed.
    engine::Node* handler = world.loop.Service<engine::SceneRegistry>().PersistentScene().Find("BackKeyHandler");
    ASSERT_TRUE(handler);
    world.App()->Dispose();
    EXPECT_TRUE(upper->IsDisposed());
    EXPECT_TRUE(lower->IsDisposed());
    EXPECT_TRUE(title->IsDisposed());
    EXPECT_TRUE(world.App()->ModalPresenters().empty());
    EXPECT_FALSE(world.App()->CurrentPresenter());
    EXPECT_EQ(StandInScreens::Log().Calls(),
        (std::vector<std::string> {
            "CodeDialogPresenter.Dispose upper", "CodeDialogPresenter.Dispose lower", "TitlePresenter.Dispose"}));
    world.Frames(3);
    EXPECT_FALSE(world.loop.Service<engine::SceneRegistry>().PersistentScene().Find("BackKeyHandler"));
    EXPECT_FALSE(first.IsCompleted()) << "the dialogs' callers are dropped, not answered";
    EXPECT_FALSE(second.IsCompleted());
}

class Reports : public ::testing::Test {
protected:
    // Constructor bodies run after all members are built, so the recording reporter goes in once
    // the world exists but before a test starts the application. The destructor body puts the
    // previous one back while the world is still alive.
    Reports() { previous = engine::CrashReporter::Install(reporter); }
    ~Reports() override { engine::CrashReporter::Install(previous); }

    std::shared_ptr<engine::RecordingCrashReporter> reporter = std::make_shared<engine::RecordingCrashReporter>();
    std::shared_ptr<engine::CrashReporter> previous;
    engine::LogCapture log;
    FrameworkWorld world;
};

TEST_F(Reports, AFailingUIEventTaskIsReportedOnceAndReachesNoCaller)
{
    world.StartOnTitle();
    auto title = std::dynamic_pointer_cast<TitlePresenter>(world.App()->CurrentPresenter());
    EXPECT_NO_THROW(title->Tap([]() -> engine::Task<void> {
        // Waiting a frame makes the task fail after Tap has returned. The exception then has no
        // caller to reach and has to end up in the report and the log.
        co_await engine::NextFrame();
        throw std::runtime_error("tap failed");
    }));
    world.Frames(2);
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].message, "tap failed");
    EXPECT_EQ(log.Messages(), (std::vector<std::string> {"Unhandled Exception: tap failed"}));
    // A freeze left behind by the failed task would keep the screen from taking further events.
    EXPECT_EQ(title->FrozenCount(), 0);

    // This task has already failed when it is handed over, so the count goes from one to two
    // without a frame being run.
    UIUtil::ExecuteTaskOnUIEvent(engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("ui"))));
    EXPECT_EQ(reporter->reports.size(), 2u);
}

TEST_F(Reports, TheCrashReporterIsStartedForAHashOfTheClientId)
{
    // Install hands back the settings that were in place, and the last line of the test reinstates
    // them because they are shared by the whole process.
    auto settings = BuildSettings::Install(std::make_shared<BuildSettings>(BuildSettings::Load(OSTREL_SETTINGS_FILE)));
    world.StartOnTitle();
    world.App()->InitializeCrashReporter("client-1234");
    ASSERT_TRUE(reporter->configuration);
    const engine::CrashReporterConfiguration& configuration = *reporter->configuration;
    EXPECT_NE(configuration.user.id, "client-1234") << "the client id alone obtains an auth token";
    EXPECT_EQ(configuration.user.id.size(), 64u);
    // The tracking id travels in the email field. Its 36 characters are 32 hexadecimal digits and
    // four hyphens.
    EXPECT_EQ(configuration.user.email, Application::TrackingId());
    EXPECT_EQ(configuration.user.email.size(), 36u);
    EXPECT_EQ(Application::TrackingId(), configuration.user.email) << "the same id on every read";
    EXPECT_EQ(world.preferences->SaveCount(), 1) << "made and saved once";
    BuildSettings::Install(settings);
}

} // namespace
} // namespace ostrel
