/*
 * Drives the application's life from start-up to disposal. Start publishes the instance and
 * launches a coroutine that takes the transition guard, waits for the first scene, and retries
 * loading the first screen until it becomes the current one. The guard and that coroutine share an
 * epoch counter: Dispose advances it, and the coroutine compares it after its waits on the
 * transition and on initialization, ending in Abandon instead of working on a disposed
 * application.
 */
#include "framework/Application.h"

#include "framework/Abandon.h"
#include "framework/BackKeyHandler.h"
#include "framework/BuildSettings.h"
#include "framework/CrashReporterSetup.h"
#include "framework/ModalPresenter.h"
#include "framework/PresenterActivator.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"
#include "framework/RootTransitionPresenter.h"
#include "framework/TouchEffector.h"
#include "framework/TrackingId.h"
#include "framework/UIUtil.h"

#include "engine/async/FrameAwaitables.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/rx/AddTo.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/PreferenceStore.h"

#include <stdexcept>

namespace ostrel {
namespace {

// Open until the loop's first scene has loaded. One per frame loop, which for the client
// is once per process.
struct StartupGate {
    explicit StartupGate(engine::FrameLoop&) { }
    bool complete = false;
};

// The engine calls every first-scene hook after a loop's first scene load.
[[maybe_unused]] const engine::SceneManager::HookId InitOnLoadHook
    = engine::SceneManager::AddFirstSceneLoadedHook(&Application::InitOnLoad);

std::shared_ptr<Application>& StartedInstance()
{
    static std::shared_ptr<Application> instance;
    return instance;
}

} // namespace

// Throwing here means the destructor does not run, so a refused second guard leaves the first
// one's flag alone. With the epoch at 4, a successful guard makes it 5 and remembers 5; Dispose
// then makes it 6, and the guard no longer matches.
Application::TransitionScope::TransitionScope(Application& target) : _target(target.shared_from_this())
{
    if (target._executingTransition)
        throw std::logic_error("Cannot switch presenter during another transition.");
    target._executingTransition = true;
    _epoch = ++target._transitionEpoch;
}

Application::TransitionScope::~TransitionScope()
{
    // A guard cut short leaves the flag alone, because by then it may belong to a newer guard.
    if (!IsCutShort())
        _target->_executingTransition = false;
}

Application::Application() = default;
Application::~Application() = default;

std::shared_ptr<Application> Application::Instance()
{
    return StartedInstance();
}

void Application::InitOnLoad()
{
    if (engine::FrameLoop* loop = engine::FrameLoop::TryCurrent())
        loop->Service<StartupGate>().complete = true;
}

void Application::Start(const PresenterLocator& locator, RootView& rootView)
{
    engine::Runtime::Current().SetTargetFrameRate(60);
    StartedInstance() = shared_from_this();
    PresenterRegistry::Seal();
    // Set before the task below is created, since the start-up coroutine takes its transition from
    // this member.
    _transitionPresenter = std::make_shared<RootTransitionPresenter>();
    std::shared_ptr<RootPresenter> presenter = PresenterActivator::InstantiatePresenter<RootPresenter>(locator);
    UIUtil::ExecuteTaskOnUIEvent(StartWithPresenterAndViewAsync(std::move(presenter), &rootView));
}

engine::Task<void> Application::StartWithPresenterAndViewAsync(
    std::shared_ptr<RootPresenter> presenter, engine::ObjectPtr<RootView> view)
{
    auto self = shared_from_this();
    presenter->Freeze();
    TransitionScope scope(*this);
    // A local reference keeps the transition alive across the waits, even after Dispose has
    // emptied the member.
    std::shared_ptr<RootTransitionPresenter> transition = _transitionPresenter;
    co_await transition->BeginTransitionAsync(_currentPresenter, presenter, ParameterMap {}, false);
    if (scope.IsCutShort())
        co_await Abandon();
    co_await InitializeAsync();
    if (scope.IsCutShort())
        co_await Abandon();
    while (!_currentPresenter) {
        bool loaded = co_await transition->LoadPresenterAsync(view);
        if (scope.IsCutShort())
            co_await Abandon();
        // A failed load waits for the next frame before the retry, so repeated failures do not
        // spin within one frame.
        if (loaded)
            _currentPresenter = presenter;
        else
            co_await engine::NextFrame();
    }
    co_await transition->EndTransitionAsync();
    if (scope.IsCutShort())
        co_await Abandon();
    _currentPresenter->Unfreeze();
    // The guard is still held here, so a switch whose body runs inside OnDidAppear is refused.
    _currentPresenter->OnDidAppear();
}

engine::Task<void> Application::InitializeAsync()
{
    auto self = shared_from_this();
    StartupGate& gate = engine::FrameLoop::Current().Service<StartupGate>();
    if (!gate.complete) {
        auto open = [&gate] { return gate.complete; };
        co_await engine::WaitUntil(open);
    }
#ifdef NDEBUG
    engine::Log::SetLevel(engine::LogLevel::Off);
#endif
    TouchEffector::Initialize();
    BackKeyHandler& handler = BackKeyHandler::Instantiate();
    _backKeyHandler = &handler;
    // The subscription holds only a weak reference, so the handler does not keep the application
    // alive; tying it to the handler's node ends it with that node.
    std::weak_ptr<Application> weak = weak_from_this();
    engine::AddTo(handler.BackKeyEvent().Subscribe([weak] {
        if (auto application = weak.lock())
            application->OnBackKey();
    }),
        handler.GetNode());
}

std::string Application::TrackingId()
{
    return ostrel::TrackingId::Get(*engine::PreferenceStore::Current());
}

void Application::InitializeCrashReporter(const std::string& clientId)
{
    CrashReporterSetup::Initialize(
        *engine::CrashReporter::Current(), *BuildSettings::Current(), clientId, TrackingId());
}

void Application::Dispose()
{
    // Whatever transition is running takes no further step.
    ++_transitionEpoch;
    // Freed here because the cut-short guard will not do it.
    _executingTransition = false;
    // The stack is emptied first, so a modal that calls EndModal while being disposed finds no
    // entry and unfreezes nothing beneath it.
    std::vector<std::shared_ptr<ModalPresenter>> modals = std::exchange(_modalPresenters, {});
    for (auto modal = modals.rbegin(); modal != modals.rend(); ++modal)
        (*modal)->Dispose();
    if (_backKeyHandler)
        _backKeyHandler->Dispose();
    _backKeyHandler = nullptr;
    if (auto transition = std::exchange(_transitionPresenter, nullptr))
        transition->Dispose();
    if (auto current = std::exchange(_currentPresenter, nullptr))
        current->Dispose();
}

} // namespace ostrel
