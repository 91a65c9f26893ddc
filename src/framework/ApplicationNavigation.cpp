/*
 * Moves between root screens. A switch, a step back and a forced redirect each hold a transition
 * guard around the same internal routine, which loads the next screen while the old one stays
 * frozen but intact, and replaces it only once loading has succeeded. Between steps the work
 * checks whether its guard was broken and, if so, abandons itself, leaving the shared state to
 * whoever broke it.
 */
#include "framework/Abandon.h"
#include "framework/Application.h"
#include "framework/ModalPresenter.h"
#include "framework/PresenterActivator.h"
#include "framework/RootPresenter.h"
#include "framework/RootTransitionPresenter.h"

#include "engine/assets/AssetSystem.h"
#include "engine/async/FrameAwaitables.h"

namespace ostrel {

engine::Task<bool> Application::SwitchPresenterAsync(PresenterLocator locator, RootTransitionType, bool clearHistory)
{
    auto self = shared_from_this();
    TransitionScope scope(*this);
    if (std::shared_ptr<RootPresenter> current = _currentPresenter) {
        bool mayClose = co_await current->AskCloseAsync();
        if (scope.IsCutShort())
            co_await Abandon();
        if (!mayClose)
            co_return false;
        // With the history cleared the screen being left is not recorded either, so after a
        // successful switch the next BackAsync falls back on the new screen's
        // DefaultPreviousLocator.
        if (clearHistory || current->RefuseHistory())
            _transitionHistory.clear();
        else
            _transitionHistory.push_back(current->CurrentLocator());
    }
    co_return co_await SwitchPresenterInternal(std::move(locator), scope);
}

engine::Task<bool> Application::BackAsync()
{
    auto self = shared_from_this();
    TransitionScope scope(*this);
    if (_transitionHistory.empty()) {
        if (!_currentPresenter)
            co_return false;
        co_return co_await SwitchPresenterInternal(_currentPresenter->DefaultPreviousLocator(), scope);
    }
    // With history A, B and C on screen, this switches to B and then leaves only A. The entry is
    // popped after success, so a failed attempt keeps it; the emptiness check covers a history
    // cleared during the switch.
    bool switched = co_await SwitchPresenterInternal(_transitionHistory.back(), scope);
    if (switched && !_transitionHistory.empty())
        _transitionHistory.pop_back();
    co_return switched;
}

engine::Task<bool> Application::SwitchPresenterInternal(PresenterLocator locator, const TransitionScope& scope)
{
    auto self = shared_from_this();
    auto transition = std::make_shared<RootTransitionPresenter>();
    _transitionPresenter = transition;
    std::shared_ptr<RootPresenter> current = _currentPresenter;
    if (current)
        current->Freeze();
    std::shared_ptr<RootPresenter> next;
    try {
        next = PresenterActivator::InstantiatePresenter<RootPresenter>(locator);
    } catch (...) {
        if (current)
            current->Unfreeze();
        throw;
    }
    next->Freeze();

    co_await transition->BeginTransitionAsync(current, next, locator.Parameters, true);
    if (scope.IsCutShort())
        co_await Abandon();
    bool loaded = co_await transition->LoadPresenterAsync();
    if (scope.IsCutShort())
        co_await Abandon();

    if (!loaded) {
        // The failed screen is dropped and the old one, which was not replaced, becomes active
        // again.
        next->Dispose();
        co_await transition->EndTransitionAsync();
        if (scope.IsCutShort())
            co_await Abandon();
        if (current) {
            current->Unfreeze();
            current->OnDidAppear();
        }
        co_return false;
    }

    if (current)
        current->Dispose();
    _currentPresenter = next;
    co_await transition->EndTransitionAsync();
    if (scope.IsCutShort())
        co_await Abandon();
    co_await engine::AssetSystem::Current().UnloadUnusedAssetsAsync();
    if (scope.IsCutShort())
        co_await Abandon();
    next->Unfreeze();
    next->OnDidAppear();
    co_return true;
}

engine::Task<void> Application::ForceRedirectAsync(PresenterLocator locator)
{
    auto self = shared_from_this();
    while (!_modalPresenters.empty())
        EndModal(*_modalPresenters.back());
    if (_executingTransition) {
        if (auto transition = _transitionPresenter) {
            transition->ForceQuitTransition();
            transition->Dispose();
        }
        // The broken guard will not clear this flag, and the new guard below would throw while it
        // is set.
        _executingTransition = false;
    }
    // Breaks any guard still held, so the work under it takes no further step; the
    // redirect then holds the guard itself, so no other switch runs beside it.
    ++_transitionEpoch;
    {
        // If the broken guard held epoch 7, the count is now 8 and this guard takes 9. The block
        // ends it before the final Abandon, which does not return.
        TransitionScope scope(*this);
        // The old screen may not be usable any more (maintenance, a lost token): a switch the
        // player gives up on is tried again until it succeeds.
        while (!co_await SwitchPresenterInternal(locator, scope)) {
            if (scope.IsCutShort())
                co_await Abandon();
            co_await engine::NextFrame();
        }
    }
    _transitionHistory.clear();
    co_await Abandon();
}

} // namespace ostrel
