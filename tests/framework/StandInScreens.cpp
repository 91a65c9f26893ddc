/*
 * Supplies small title, page and dialog screens for tests, with real presenters on views built in
 * code. Register clears the shared trace and knobs and then registers the title scene, the page
 * templates and the presenters; a test sets its knobs after that. The presenters write their
 * lifecycle calls to the trace with the frame number, and the knobs delay or fail their loads. The
 * start button leads from the title through a confirming dialog to the story select page, and
 * going back from there or from the gallery returns to the title.
 */
#include "StandInScreens.h"

#include "framework/Application.h"
#include "framework/ApplicationActivator.h"
#include "framework/ClassName.h"
#include "framework/CommonRootPresenter.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/PresenterRegistry.h"
#include "framework/TemplateBuilding.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Button.h"

namespace ostrel {
namespace {

constexpr engine::Rect FullScreen {0.0f, 0.0f, 1080.0f, 1920.0f};

// Needs a current frame loop, and so does every Add to the trace.
int64_t CurrentFrame()
{
    return engine::FrameLoop::Current().GetTime().FrameCount();
}

void BuildTitleScene(engine::Scene& scene)
{
    engine::Node& root = engine::Node::CreateIn(scene, "TitleView", engine::TransformKind::Rect);
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    build::Panel("Background", canvas.GetNode(), FullScreen, {0.2f, 0.2f, 0.3f, 1.0f});
    // Centred across the screen: 340 + 400 + 340 = 1080.
    engine::Button& start
        = build::Panel("StartButton", canvas.GetNode(), {340.0f, 400.0f, 400.0f, 150.0f}, engine::Color::White())
              .GetNode()
              .AddComponent<engine::Button>();
    TitleView& view = root.AddComponent<TitleView>();
    view.SetBaseCameraData(camera.Camera());
    view.SetStartButton(&start);
    // A node of its own beside the title's root, so it does not depend on the view's subtree.
    engine::Node::CreateIn(scene, "Activator").AddComponent<ApplicationActivator>();
}

// One instantiation per view type serves as the build function of that view's template. The pages
// differ only in the view component, which is added last, when its camera exists.
template <class View> void BuildPage(engine::Node& root)
{
    UICamera& camera = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
    engine::Canvas& canvas = build::Canvas("Canvas", root, camera.Camera());
    build::Panel("Content", canvas.GetNode(), {0.0f, 0.0f, 1080.0f, 1700.0f}, engine::Color::White());
    root.AddComponent<View>().SetBaseCameraData(camera.Camera());
}

std::string NameOf(const Presenter& presenter)
{
    // The reference makes typeid yield the object's own class, so code shared in StandInPage logs
    // the name of the concrete page, as in "GalleryPresenter.Dispose".
    return SimpleClassName(typeid(presenter));
}

} // namespace

void CallTrace::Add(std::string call)
{
    entries.push_back({std::move(call), CurrentFrame()});
}

bool CallTrace::Contains(const std::string& call) const
{
    return Count(call) > 0;
}

int CallTrace::Count(const std::string& call) const
{
    // Matches the whole string. A dialog's disposal is logged with its name appended, so it is
    // found only with that name.
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&call](const Entry& entry) { return entry.call == call; }));
}

std::optional<int64_t> CallTrace::FrameOf(const std::string& call) const
{
    // The first match wins: if a call was logged in frames 3 and 9, the answer is 3. A call that
    // was never logged gives nullopt.
    for (const auto& entry : entries)
        if (entry.call == call)
            return entry.frame;
    return std::nullopt;
}

std::vector<std::string> CallTrace::Calls() const
{
    std::vector<std::string> calls;
    for (const auto& entry : entries)
        calls.push_back(entry.call);
    return calls;
}

CallTrace& StandInScreens::Log()
{
    // One trace for the whole process. Register empties it in place, so references taken earlier
    // stay valid but lose their entries.
    static CallTrace trace;
    return trace;
}

StandInKnobs& StandInScreens::Knobs()
{
    static StandInKnobs knobs;
    return knobs;
}

void StandInScreens::Register(engine::TemplateRegistry& templates, engine::SceneManager& scenes)
{
    Log() = {};
    // Resets the knobs to their defaults, so values set before Register are lost.
    Knobs() = {};
    scenes.RegisterScene(TitleSceneName, &BuildTitleScene);
    templates.Register(
        std::string(StorySelectView::PrefabPath), &BuildPage<StorySelectView>, engine::TransformKind::Rect);
    templates.Register(std::string(GalleryView::PrefabPath), &BuildPage<GalleryView>, engine::TransformKind::Rect);
    templates.Register(std::string(PlainPageView::PrefabPath), &BuildPage<PlainPageView>, engine::TransformKind::Rect);
    RegisterPresenters();
}

void StandInScreens::RegisterPresenters()
{
    PresenterRegistry::Register<TitlePresenter>();
    PresenterRegistry::Register<CommonRootPresenter>();
    PresenterRegistry::Register<StorySelectPresenter>();
    PresenterRegistry::Register<GalleryPresenter>();
    PresenterRegistry::Register<PlainPagePresenter>();
}

std::optional<PresenterType> TitleView::RootPresenterAttribute() const
{
    return PresenterType::Of<TitlePresenter>();
}

engine::Task<TransitionResult> TitlePresenter::LoadAsync(std::optional<ParameterMap>)
{
    // Keeps the presenter alive across the awaits below, even if its owner lets go of it
    // meanwhile.
    auto self = shared_from_this();
    StandInScreens::Log().Add("TitlePresenter.LoadAsync");
    // A reference to the shared knobs, so a change made while the load is waiting is seen by the
    // checks after it.
    StandInKnobs& knobs = StandInScreens::Knobs();
    if (knobs.titleLoadFrames > 0)
        co_await engine::DelayFrame(knobs.titleLoadFrames);
    if (knobs.insideTitleLoad)
        co_await knobs.insideTitleLoad();
    // Counts down one per failed load: with 2, the first two loads fail and the third succeeds.
    // The check comes after the delay and the hook, so a failing load takes as long as a good one,
    // but creates no view.
    if (knobs.titleLoadFailures > 0) {
        --knobs.titleLoadFailures;
        co_return TransitionResult::Error("タイトルを読み込めませんでした", AppStatusCode::Error);
    }
    TitleView* view = co_await InstantiateViewAsync<TitleView>();
    // A null view still ends in Ok, without a start subscription; the two trace entries tell these
    // cases apart.
    StandInScreens::Log().Add(view ? "TitlePresenter.LoadAsync.done" : "TitlePresenter.LoadAsync.noview");
    if (view)
        SubscribeEventToTask(view->StartEvent(), [this] { return OnStart(); });
    co_return TransitionResult::Ok();
}

engine::Task<void> TitlePresenter::OnStart()
{
    auto self = shared_from_this();
    LocatorParameters question {{MessageDialogPresenter::ParameterKeys::Title, "確認"},
        {MessageDialogPresenter::ParameterKeys::Body, "物語をはじめますか？"}};
    LocatorParameters answer = co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(question));
    // Cancelling ends here and leaves the title as it is.
    if (answer.Get<bool>(MessageDialogPresenter::ParameterKeys::Canceled))
        co_return;
    co_await Application::Instance()->SwitchPresenterAsync(
        CommonRootPresenter::GetLocator<StorySelectPresenter>(), RootTransitionType::Default, false);
}

engine::Task<bool> TitlePresenter::AskCloseAsync()
{
    StandInScreens::Log().Add("TitlePresenter.AskCloseAsync");
    // The knob is read at the time of the call and the task is already complete, so the answer
    // adds no wait.
    return engine::Task<bool>::FromResult(StandInScreens::Knobs().titleMayClose);
}

engine::Task<void> TitlePresenter::AppearAsync()
{
    // Logged before the base call, so the recorded frame is the one in which appearing starts, not
    // the one in which it ends.
    StandInScreens::Log().Add("TitlePresenter.AppearAsync");
    return RootPresenter::AppearAsync();
}

engine::Task<void> TitlePresenter::DisappearAsync()
{
    StandInScreens::Log().Add("TitlePresenter.DisappearAsync");
    return RootPresenter::DisappearAsync();
}

void TitlePresenter::OnDidAppear()
{
    StandInScreens::Log().Add("TitlePresenter.OnDidAppear");
}

void TitlePresenter::OnBackKey()
{
    // Only records the key; the base class's handling is not called.
    StandInScreens::Log().Add("TitlePresenter.OnBackKey");
}

void TitlePresenter::Dispose()
{
    StandInScreens::Log().Add("TitlePresenter.Dispose");
    RootPresenter::Dispose();
}

template <class Self>
engine::Task<TransitionResult> StandInPage<Self>::LoadAsync(
    std::optional<ParameterMap> parameters, ostrel::CommonNavigatedView*)
{
    // Holds the page through the awaits, as it may be disposed of while its load is delayed.
    auto self = this->shared_from_this();
    std::string name = NameOf(*this);
    StandInScreens::Log().Add(name + ".LoadAsync");
    // Stored before the delay and the failure check, so a test can read the parameters of a failed
    // load too.
    loadedWith = std::move(parameters);
    // The body is shared by the three pages, but the load knobs apply to story select alone; the
    // other pages skip both checks.
    if (std::is_same_v<Self, StorySelectPresenter> && StandInScreens::Knobs().storySelectLoadFrames > 0)
        co_await engine::DelayFrame(StandInScreens::Knobs().storySelectLoadFrames);
    if (std::is_same_v<Self, StorySelectPresenter> && StandInScreens::Knobs().storySelectLoadFailures > 0) {
        --StandInScreens::Knobs().storySelectLoadFailures;
        co_return TransitionResult::Error("", AppStatusCode::Error);
    }
    auto* view = co_await View::InstantiateWithPrefabAsync<typename Self::ViewType>();
    // Initialized before it is stored, so _view never points to a view that is not ready.
    view->Initialize();
    _view = view;
    co_return TransitionResult::Ok();
}

template <class Self> void StandInPage<Self>::OnDidAppear()
{
    StandInScreens::Log().Add(NameOf(*this) + ".OnDidAppear");
}

template <class Self> void StandInPage<Self>::Dispose()
{
    StandInScreens::Log().Add(NameOf(*this) + ".Dispose");
    CommonNavigatedPresenter::Dispose();
}

engine::Task<void> StorySelectPresenter::OnBack()
{
    // The switch replaces the root this page belongs to, so the page holds itself until the await
    // is over.
    auto self = shared_from_this();
    co_await Application::Instance()->SwitchPresenterAsync<TitlePresenter>(RootTransitionType::Default, false);
}

engine::Task<void> GalleryPresenter::OnBack()
{
    auto self = shared_from_this();
    co_await Application::Instance()->SwitchPresenterAsync<TitlePresenter>(RootTransitionType::Default, false);
}

// The member bodies are in this source file, so other files can link only to the pages
// instantiated here; a new page type needs its own line. The lines must follow the definitions,
// since a member defined later would not be instantiated.
template class StandInPage<StorySelectPresenter>;
template class StandInPage<GalleryPresenter>;
template class StandInPage<PlainPagePresenter>;

// Builds the dialog straight from code, with no template behind it. The window is centred on a
// 1080 x 1920 screen, 90 + 900 + 90 by 610 + 700 + 610, and the button is centred across the
// window, 300 + 300 + 300.
CodeDialogView& CodeDialogView::Build()
{
    engine::Node& root = engine::Node::CreateRect("CodeDialogView");
    UICamera& background
        = build::Camera("BackgroundCamera", root, LayerDepth::Modal1Background, engine::CameraRenderType::Overlay);
    UICamera& window = build::Camera("WindowCamera", root, LayerDepth::Modal1Main, engine::CameraRenderType::Overlay);
    engine::Canvas& canvas = build::Canvas("Canvas", root, window.Camera());
    engine::Image& panel
        = build::Panel("Window", canvas.GetNode(), {90.0f, 610.0f, 900.0f, 700.0f}, engine::Color::White());
    build::Panel("Button", panel.GetNode(), {300.0f, 40.0f, 300.0f, 140.0f}, engine::Color::White())
        .GetNode()
        .AddComponent<engine::Button>();
    CodeDialogView& view = root.AddComponent<CodeDialogView>();
    view.SetCameras(&background, &window);
    view.SetBackground(&panel);
    return view;
}

std::weak_ptr<CodeDialogPresenter>& CodeDialogPresenter::Last()
{
    // Weak, so remembering the latest dialog does not keep it alive; lock it and expect null once
    // the dialog is gone. Each load overwrites it.
    static std::weak_ptr<CodeDialogPresenter> last;
    return last;
}

engine::Task<void> CodeDialogPresenter::LoadAsync(std::optional<LocatorParameters> parameters)
{
    loadCalled = true;
    loadedWith = std::move(parameters);
    // Needs the presenter to be owned by a shared_ptr. The cast restores the concrete type, which
    // shared_from_this does not give.
    Last() = std::static_pointer_cast<CodeDialogPresenter>(shared_from_this());
    CodeDialogView& view = CodeDialogView::Build();
    view.Initialize();
    _view = &view;
    StandInScreens::Log().Add("CodeDialogPresenter.LoadAsync");
    // Nothing here waits: the view is built and stored before the caller gets the finished task.
    return engine::Task<void>::CompletedTask();
}

void CodeDialogPresenter::OnDidAppear()
{
    StandInScreens::Log().Add("CodeDialogPresenter.OnDidAppear");
    // The hook is optional and runs after the trace entry, so whatever it logs comes later in the
    // trace.
    if (onDidAppear)
        onDidAppear(*this);
}

void CodeDialogPresenter::Dispose()
{
    // The name tells several dialogs apart when the order of their disposal matters.
    StandInScreens::Log().Add("CodeDialogPresenter.Dispose " + name);
    DialogPresenter::Dispose();
}

void CodeDialogPresenter::OnBackKey()
{
    StandInScreens::Log().Add("CodeDialogPresenter.OnBackKey");
}

} // namespace ostrel
