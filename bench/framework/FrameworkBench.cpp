// Frames the framework takes, against the frames its steps must wait for in the engine:
// a root switch from SwitchPresenterAsync to the new screen's OnDidAppear, and a dialog from
// ShowModalAsync to its OnDidAppear. Then the cost of an idle frame of an application holding
// a root screen of 500 graphics with two dialogs open, against a bare loop and against the
// same objects without the framework.
#include "common/RatioReporter.h"
#include "framework/Application.h"
#include "framework/ApplicationActivator.h"
#include "framework/DialogPresenter.h"
#include "framework/DialogView.h"
#include "framework/FrameworkAssets.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/MessageDialogView.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"
#include "framework/RootView.h"
#include "framework/TemplateBuilding.h"

#include "engine/anim/Animator.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/rx/Subject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Image.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// At this step one second of simulated time is 60 frames, which the frame counts for animations
// below rely on.
constexpr float Step = 1.0f / 60.0f;
constexpr int Graphics = 500;
// Upper bound on the frames spent waiting for a condition, about 16.7 s of simulated time.
constexpr int Limit = 1000;

// Frame number of the latest OnDidAppear, or -1 for none since the last reset. The tile presenters
// and CodeDialog all write it, so a benchmark must reset it before the step it times.
int64_t g_appeared = -1;

// A root screen of 500 tiles, in a scene of its own.
void BuildTiles(engine::Node& root, engine::Camera*& camera)
{
    UICamera& uiCamera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    // Handed back to the caller, which needs the base camera for its view or for stacking overlays
    // on it.
    camera = uiCamera.Camera();
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera);
    // Lays the tiles out in 20 columns and 25 rows. Tile 45 is column 5, row 2, so it sits at x
    // 270, y 152; the spacing of 54 by 76 leaves gaps of 4 and 6 between tiles of 50 by 70.
    for (int i = 0; i < Graphics; ++i)
        build::Panel("Tile" + std::to_string(i), canvas.GetNode(),
            {static_cast<float>(i % 20) * 54.0f, static_cast<float>(i / 20) * 76.0f, 50.0f, 70.0f},
            engine::Color::White());
}

// Declared early because the views name their presenters while the presenters are built from the
// views.
class TilesPresenter;
class OtherTilesPresenter;

// The scene name is a template argument, so two otherwise identical screens become distinct types.
template <class Presenter, const char* Name> class TilesView final : public RootView {
public:
    static constexpr std::string_view SceneName = Name;
    std::optional<PresenterType> RootPresenterAttribute() const override { return PresenterType::Of<Presenter>(); }
};

// Named arrays, because a string literal can't be a template argument.
constexpr char TilesSceneName[] = "TilesScene";
constexpr char OtherTilesSceneName[] = "OtherTilesScene";
using TilesRootView = TilesView<TilesPresenter, TilesSceneName>;
using OtherTilesRootView = TilesView<OtherTilesPresenter, OtherTilesSceneName>;

template <class ViewClass> class TilesPresenterOf : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
    {
        // Held in the coroutine frame so that the presenter stays alive while the view is being
        // created. It needs a shared_ptr owner already in place.
        auto self = shared_from_this();
        co_await InstantiateViewAsync<ViewClass>();
        co_return TransitionResult::Ok();
    }
    // Uses the loop's own frame counter, the one World::Frame reads, so the two can be subtracted.
    void OnDidAppear() override { g_appeared = engine::FrameLoop::Current().GetTime().FrameCount(); }
};

class TilesPresenter final : public TilesPresenterOf<TilesRootView> { };
class OtherTilesPresenter final : public TilesPresenterOf<OtherTilesRootView> { };

// Builds either screen with the same objects. Only TilesScene, the one World loads directly, gets
// an activator; the other is reached through a switch.
template <class ViewClass> void BuildTilesScene(engine::Scene& scene, bool withActivator)
{
    engine::Node& root = engine::Node::CreateIn(scene, "Tiles", engine::TransformKind::Rect);
    engine::Camera* camera = nullptr;
    BuildTiles(root, camera);
    // BuildTiles must have run by now, since it is what fills in camera.
    root.AddComponent<ViewClass>().SetBaseCameraData(camera);
    if (withActivator)
        engine::Node::CreateIn(scene, "Activator").AddComponent<ApplicationActivator>();
}

class CodeDialogView final : public DialogView { };

// A dialog's objects: two overlay cameras and a window.
CodeDialogView& BuildCodeDialogView()
{
    // Only the window camera gets a canvas. The benchmark without the framework calls this
    // function too, so both sides hold the same dialog objects.
    engine::Node& root = engine::Node::CreateRect("CodeDialog");
    UICamera& background
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, engine::CameraRenderType::Overlay);
    UICamera& window = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, engine::CameraRenderType::Overlay);
    build::Panel("Window", build::Canvas("Canvas", root, window.Camera()).GetNode(), {90.0f, 610.0f, 900.0f, 700.0f},
        engine::Color::White());
    CodeDialogView& view = root.AddComponent<CodeDialogView>();
    // Background first, then window; set before the presenter initializes the view.
    view.SetCameras(&background, &window);
    return view;
}

// A dialog whose view is built in code at once, so only the framework's frames are counted.
class CodeDialog final : public DialogPresenter {
public:
    engine::Observable<engine::Unit> CloseEvent() const override { return close.AsObservable(); }
    ostrel::DialogView* DialogView() const override { return _view.Get(); }
    // An ordinary function returning a completed task, not a coroutine, so loading adds no
    // suspension to the frames counted.
    engine::Task<void> LoadAsync(std::optional<LocatorParameters>) override
    {
        CodeDialogView& view = BuildCodeDialogView();
        view.Initialize();
        _view = &view;
        last = std::static_pointer_cast<CodeDialog>(shared_from_this());
        return engine::Task<void>::CompletedTask();
    }
    void OnDidAppear() override { g_appeared = engine::FrameLoop::Current().GetTime().FrameCount(); }

    // Mutable because CloseEvent is const; the benchmark pushes a value into it to close the
    // dialog.
    mutable engine::Subject<engine::Unit> close;
    // Lets the benchmark find the dialog the framework created. Being weak, it doesn't prolong the
    // dialog's life.
    static inline std::weak_ptr<CodeDialog> last;

private:
    engine::ObjectPtr<ostrel::DialogView> _view;
};

// A running application with its loop, set up afresh for each benchmark function that uses the
// framework.
struct World {
    World()
    {
        // Presenters, templates and scenes are all registered before the first scene load, which
        // may look them up.
        PresenterRegistry::Register<TilesPresenter>();
        PresenterRegistry::Register<OtherTilesPresenter>();
        auto templates = std::make_shared<engine::TemplateRegistry>();
        loop.Service<engine::AssetSystem>().AddProvider(templates);
        auto& scenes = loop.Service<engine::SceneManager>();
        FrameworkAssets::Register(*templates, scenes);
        scenes.RegisterScene(TilesSceneName, [](engine::Scene& scene) { BuildTilesScene<TilesRootView>(scene, true); });
        scenes.RegisterScene(
            OtherTilesSceneName, [](engine::Scene& scene) { BuildTilesScene<OtherTilesRootView>(scene, false); });
        scenes.LoadSceneAsync(TilesSceneName).Forget();
        Until([] { return g_appeared >= 0; });
    }
    ~World()
    {
        // Nothing to dispose of when no application exists. The loop is a member, so it is still
        // alive here and runs one more frame after the disposal before being destroyed.
        if (auto application = Application::Instance())
            application->Dispose();
        loop.RunFrame(Step);
    }

    int Until(const std::function<bool()>& done)
    {
        int frames = 0;
        // The condition is tested before each frame, so one that already holds costs no frames. A
        // result equal to Limit can mean that it never came true.
        while (!done() && frames < Limit) {
            loop.RunFrame(Step);
            ++frames;
        }
        return frames;
    }
    int64_t Frame() const { return loop.GetTime().FrameCount(); }

    engine::FrameLoop loop;
};

// The switch's own waits in the engine: the new screen's scene loads on a later frame, and so
// does the unload of unused assets (the cover's template is held after the first switch).
constexpr int SwitchEngineFrames = 2;

void BM_SwitchPresenterToOnDidAppear(benchmark::State& state)
{
    World world;
    bool other = false;
    int64_t frames = 0;
    int64_t switches = 0;
    for (auto _ : state) {
        // Alternates the target so that each iteration changes screens instead of asking for the
        // current one.
        other = !other;
        PresenterLocator target
            = other ? PresenterLocator::OfType<OtherTilesPresenter>() : PresenterLocator::OfType<TilesPresenter>();
        // Without this reset the wait below would end at once on the previous screen's frame
        // number.
        g_appeared = -1;
        int64_t called = world.Frame();
        engine::Task<bool> task
            = Application::Instance()->SwitchPresenterAsync(target, RootTransitionType::Default, true);
        world.Until([] { return g_appeared >= 0; });
        // Takes the frame stored by OnDidAppear, not the one on which the wait ended. Called on
        // frame 120 and appearing on 123 adds 3.
        frames += g_appeared - called;
        ++switches;
        // The screen can appear before the switch task is finished, so the task is let go instead
        // of read for a result.
        task.Forget();
    }
    // The average per switch, shown beside the number of frames the engine itself needs.
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(switches);
    state.counters["engine_frames"] = SwitchEngineFrames;
}
// The iteration count is fixed because the frame counters are the result of interest, not the
// time.
BENCHMARK(BM_SwitchPresenterToOnDidAppear)->Iterations(50)->Unit(benchmark::kMillisecond);

// One frame in each form of ShowModalAsync.
constexpr int DialogPartsFrames = 2;

void BM_ShowModalToOnDidAppear(benchmark::State& state)
{
    World world;
    int64_t frames = 0;
    int64_t dialogs = 0;
    for (auto _ : state) {
        g_appeared = -1;
        int64_t called = world.Frame();
        engine::Task<LocatorParameters> task = DialogPresenter::ShowModalAsync<CodeDialog>();
        world.Until([] { return g_appeared >= 0; });
        frames += g_appeared - called;
        ++dialogs;
        // The dialog set this pointer while loading, which comes before its appearance.
        CodeDialog::last.lock()->close.OnNext(engine::Unit {});
        // Lets the dialog close completely before the next one opens. These frames are left out of
        // the count, though not out of the measured time.
        world.Until([&] { return task.IsCompleted(); });
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(dialogs);
    state.counters["parts_frames"] = DialogPartsFrames;
}
BENCHMARK(BM_ShowModalToOnDidAppear)->Iterations(50)->Unit(benchmark::kMillisecond);

// The message dialog also plays its opening animation (0.2 s, 12 frames) before OnDidAppear.
void BM_MessageDialogToOpened(benchmark::State& state)
{
    World world;
    int64_t frames = 0;
    int64_t dialogs = 0;
    for (auto _ : state) {
        int64_t called = world.Frame();
        engine::Task<LocatorParameters> task = DialogPresenter::ShowModalAsync<MessageDialogPresenter>();
        // Open: on the stack, and taking input (no longer frozen by its opening).
        world.Until([] {
            // The emptiness test must come first, as back() on an empty container is undefined.
            auto application = Application::Instance();
            return !application->ModalPresenters().empty() && application->ModalPresenters().back()->FrozenCount() == 0;
        });
        // This presenter doesn't write g_appeared, so the count runs to the frame on which the
        // wait ended.
        frames += world.Frame() - called;
        ++dialogs;
        // Closes the dialog the way a back key would, since it has no subject the benchmark can
        // reach.
        Application::Instance()->ModalPresenters().back()->OnBackKey();
        world.Until([&] { return task.IsCompleted(); });
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(dialogs);
    // 2 frames for the two ShowModalAsync steps and 12 for the animation, 14 in all.
    state.counters["parts_frames"] = DialogPartsFrames + 12;
}
BENCHMARK(BM_MessageDialogToOpened)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_IdleFrameWithTwoDialogs(benchmark::State& state)
{
    World world;
    engine::Task<LocatorParameters> first = DialogPresenter::ShowModalAsync<CodeDialog>();
    // The first dialog must be on the stack before the second is requested, so that the stacking
    // order is fixed.
    world.Until([] { return Application::Instance()->ModalPresenters().size() == 1; });
    engine::Task<LocatorParameters> second = DialogPresenter::ShowModalAsync<MessageDialogPresenter>();
    world.Until([] { return Application::Instance()->ModalPresenters().size() == 2; });
    // Waits out the opening, so the timed frames are idle ones.
    world.Until([] { return Application::Instance()->ModalPresenters().back()->FrozenCount() == 0; });
    for (auto _ : state)
        world.loop.RunFrame(Step);
    // Both dialogs are still open, so their tasks have no result to wait for; World's destructor
    // then disposes of the application.
    first.Forget();
    second.Forget();
}
// Five repetitions reported as aggregates give the reporter a median, which its comparison line
// uses.
BENCHMARK(BM_IdleFrameWithTwoDialogs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Baseline: the same 500 graphics and the same two dialogs' objects, shown and stacked on the
// screen's camera, with no presenter, modal stack or application.
void BM_IdleFrameSameObjectsWithoutFramework(benchmark::State& state)
{
    engine::FrameLoop loop;
    engine::Node& root = engine::Node::CreateRect("Tiles");
    engine::Camera* camera = nullptr;
    BuildTiles(root, camera);
    auto templates = std::make_shared<engine::TemplateRegistry>();
    // Registers the framework's own builder under a local name, so the message dialog has the same
    // objects as in the framework run.
    templates->Register("Dialog", &FrameworkAssets::BuildMessageDialogView, engine::TransformKind::Rect);
    loop.Service<engine::AssetSystem>().AddProvider(templates);
    engine::Task<std::shared_ptr<engine::GameObjectTemplate>> load
        = loop.Service<engine::AssetSystem>().Load<engine::GameObjectTemplate>("Dialog");
    // Loading advances with the frames, so the loop has to be run until the template is ready.
    while (!load.IsCompleted())
        loop.RunFrame(Step);
    // The code dialog's cameras come first and the message dialog's after, matching the order in
    // which the framework run opens them.
    std::vector<engine::Camera*> overlays = BuildCodeDialogView().Cameras();
    engine::Node& message = load.GetResult()->Instantiate();
    for (engine::Camera* overlay : message.GetComponent<MessageDialogView>()->Cameras())
        overlays.push_back(overlay);
    for (engine::Camera* overlay : overlays)
        camera->AddToStack(*overlay);
    // Opened as the framework opens it, so its animator holds the same state.
    message.GetComponent<engine::Animator>()->Play(MessageDialogView::AppearAnimationName);
    // The opening lasts 12 frames, so 20 carry it to its end before timing starts.
    for (int frame = 0; frame < 20; ++frame)
        loop.RunFrame(Step);
    for (auto _ : state)
        loop.RunFrame(Step);
}
BENCHMARK(BM_IdleFrameSameObjectsWithoutFramework)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The floor for both idle figures: a loop with no objects. It shows in the table but not in the
// closing line.
void BM_IdleLoop(benchmark::State& state)
{
    engine::FrameLoop loop;
    for (auto _ : state)
        loop.RunFrame(Step);
}
BENCHMARK(BM_IdleLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace ostrel

int main(int argc, char** argv)
{
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        // Compares the two medians. No goal is passed, so the line ends with the ratio: 30 us
        // against 24 us would print 1.25x.
        reporter.PrintCost(
            "idle frame, two dialogs open", "BM_IdleFrameWithTwoDialogs", "BM_IdleFrameSameObjectsWithoutFramework");
    });
}
