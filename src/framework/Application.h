#pragma once

#include "framework/PresenterLocator.h"
#include "framework/RootTransitionType.h"

#include "engine/async/Task.h"
#include "engine/core/ObjectPtr.h"
#include "engine/rx/IDisposable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class BackKeyHandler;
class IResourceLoader;
class IServerCommunicator;
class ModalPresenter;
class RootPresenter;
class RootTransitionPresenter;
class RootView;

// The one application object: it owns the current root screen, the root transition, the
// navigation history, the modal stack, the back-key handler, the asset loader and the
// server communicator. Created by ApplicationActivator; reachable as Instance once started.
class Application final : public engine::IDisposable, public std::enable_shared_from_this<Application> {
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The started application; null before Start. A disposed one stays until the next Start.
    static std::shared_ptr<Application> Instance();

    const std::shared_ptr<IResourceLoader>& ResourceLoader() const { return _resourceLoader; }
    void SetResourceLoader(std::shared_ptr<IResourceLoader> loader) { _resourceLoader = std::move(loader); }
    const std::shared_ptr<IServerCommunicator>& Server() const { return _server; }
    void SetServer(std::shared_ptr<IServerCommunicator> server) { _server = std::move(server); }

    // Starts with the root presenter the locator names on a root view already in the scene,
    // and returns once the start-up task runs: the first screen loads behind the root
    // transition, the load repeated until it succeeds.
    void Start(const PresenterLocator& locator, RootView& rootView);

    // Configures and starts the crash reporter for the player with this client id.
    void InitializeCrashReporter(const std::string& clientId);
    // The installation's id, made and saved in the preference store on first use.
    static std::string TrackingId();

    // Disposes the open modals from the top, the back-key handler, the root transition and
    // last the current root screen.
    void Dispose() override;

    // Root screens. One switch or back at a time: a second fails with "Cannot switch
    // presenter during another transition.".
    engine::Task<bool> SwitchPresenterAsync(PresenterLocator locator, RootTransitionType type, bool clearHistory);
    template <class T> engine::Task<bool> SwitchPresenterAsync(RootTransitionType type, bool clearHistory)
    {
        return SwitchPresenterAsync(PresenterLocator::OfType<T>(), type, clearHistory);
    }
    engine::Task<bool> BackAsync();
    void ClearTransitionHistory() { _transitionHistory.clear(); }
    // The server's forced switch: ends every modal, cuts a running transition short, switches
    // (again until it succeeds) and clears the history. The task never completes: whoever
    // awaits it never resumes, and its frames are freed.
    engine::Task<void> ForceRedirectAsync(PresenterLocator locator);

    // The modal stack. BeginModal freezes what lies beneath the new top. EndModal takes the
    // target off if it is still on the stack, and unfreezes what lies beneath only if it was
    // the top.
    void BeginModal(std::shared_ptr<ModalPresenter> target);
    void EndModal(const ModalPresenter& target);

    const std::shared_ptr<RootPresenter>& CurrentPresenter() const { return _currentPresenter; }
    const std::vector<PresenterLocator>& TransitionHistory() const { return _transitionHistory; }
    const std::vector<std::shared_ptr<ModalPresenter>>& ModalPresenters() const { return _modalPresenters; }
    bool IsExecutingTransition() const { return _executingTransition; }

    // Completes the start-up gate of the current frame loop; the engine calls it after the
    // loop's first scene has loaded.
    static void InitOnLoad();

private:
    // The guard of one root transition: taking it while another transition holds it fails;
    // releasing it frees the guard only if no forced redirect broke it meanwhile, and the work
    // under it can tell that it was cut short.
    class TransitionScope {
    public:
        explicit TransitionScope(Application& target);
        ~TransitionScope();
        TransitionScope(const TransitionScope&) = delete;
        TransitionScope& operator=(const TransitionScope&) = delete;

        bool IsCutShort() const { return _target->_transitionEpoch != _epoch; }

    private:
        std::shared_ptr<Application> _target;
        uint64_t _epoch;
    };

    engine::Task<void> StartWithPresenterAndViewAsync(
        std::shared_ptr<RootPresenter> presenter, engine::ObjectPtr<RootView> view);
    engine::Task<void> InitializeAsync();
    engine::Task<bool> SwitchPresenterInternal(PresenterLocator locator, const TransitionScope& scope);
    void OnBackKey();

    std::shared_ptr<RootPresenter> _currentPresenter;
    std::shared_ptr<RootTransitionPresenter> _transitionPresenter;
    engine::ObjectPtr<BackKeyHandler> _backKeyHandler;
    std::vector<PresenterLocator> _transitionHistory;
    std::shared_ptr<IServerCommunicator> _server;
    std::vector<std::shared_ptr<ModalPresenter>> _modalPresenters;
    bool _executingTransition = false;
    // Advances whenever a transition guard is taken or broken, so a guard (and the work
    // under it) can tell that a forced redirect has cut it short.
    uint64_t _transitionEpoch = 0;
    std::shared_ptr<IResourceLoader> _resourceLoader;
};

} // namespace ostrel
