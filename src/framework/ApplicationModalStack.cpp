/*
 * Keeps the modal stack and passes activity along it: BeginModal freezes the former top, or the
 * root screen and its transition when the stack was empty; EndModal hands activity back when the
 * top leaves; and the back key goes to the top modal or, with none open, to the current root
 * screen.
 */
#include "framework/Application.h"
#include "framework/ModalPresenter.h"
#include "framework/ModalView.h"
#include "framework/ModalViewDepthManager.h"
#include "framework/RootPresenter.h"
#include "framework/RootTransitionPresenter.h"

#include <algorithm>

namespace ostrel {

void Application::BeginModal(std::shared_ptr<ModalPresenter> target)
{
    if (_modalPresenters.empty()) {
        if (_currentPresenter)
            _currentPresenter->Freeze();
        if (_transitionPresenter)
            _transitionPresenter->Freeze();
    } else {
        _modalPresenters.back()->Freeze();
    }
    // Read before the move below empties target.
    ModalView* view = target->View();
    _modalPresenters.push_back(std::move(target));
    if (view)
        ModalViewDepthManager::Instance(view->Loop()).SetModalViewDepth(*view);
}

void Application::EndModal(const ModalPresenter& target)
{
    auto found = std::find_if(_modalPresenters.begin(), _modalPresenters.end(),
        [&target](const std::shared_ptr<ModalPresenter>& modal) { return modal.get() == &target; });
    if (found == _modalPresenters.end())
        return;
    // With A below B, ending A leaves B on top and unfreezes nothing; ending B unfreezes A. This
    // must be worked out before erase invalidates the iterator.
    bool wasTop = found == _modalPresenters.end() - 1;
    // Held while the stack changes: the last reference to the modal may be this entry.
    std::shared_ptr<ModalPresenter> ended = *found;
    _modalPresenters.erase(found);
    if (!wasTop)
        return;
    if (_modalPresenters.empty()) {
        if (auto transition = _transitionPresenter)
            transition->Unfreeze();
        if (auto current = _currentPresenter)
            current->Unfreeze();
    } else {
        std::shared_ptr<ModalPresenter> top = _modalPresenters.back();
        top->Unfreeze();
    }
}

void Application::OnBackKey()
{
    if (!_modalPresenters.empty()) {
        // Held by a local reference, since handling the key may take the modal off the stack.
        std::shared_ptr<ModalPresenter> top = _modalPresenters.back();
        top->OnBackKey();
        return;
    }
    if (auto current = _currentPresenter)
        current->OnBackKey();
}

} // namespace ostrel
