/*
 * The view of the take-over dialog: merges the end-of-edit events of its two input fields into one
 * stream tagged by field, and writes the presenter's values back to them. LoadAsync checks the
 * required parts up front, which lets the other methods use the fields and buttons without null
 * checks. Appearing and disappearing wrap the base class's steps around an animation.
 */
#include "support/DataTransferDialogView.h"

#include "framework/AnimatorExitNotifier.h"

#include "engine/rx/AddTo.h"

#include <stdexcept>

namespace ostrel {

engine::Task<DataTransferDialogView*> DataTransferDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<DataTransferDialogView>();
    if (!view || !view->_animator || !view->_closeButton || !view->_okButton || !view->_closePointerClickTrigger
        || !view->_takeOverCodeInput || !view->_passwordInput)
        throw std::runtime_error("the template \"" + std::string(PrefabPath) + "\" lacks a part");
    co_return view;
}

// Must have run by the time LoadAsync checks the parts, or loading fails with an exception.
void DataTransferDialogView::SetParts(const Parts& parts)
{
    _animator = parts.animator;
    _closeButton = parts.closeButton;
    _okButton = parts.okButton;
    _closePointerClickTrigger = parts.closePointerClickTrigger;
    _takeOverCodeInput = parts.takeOverCodeInput;
    _passwordInput = parts.passwordInput;
}

void DataTransferDialogView::Initialize()
{
    DialogView::Initialize();
    // The callbacks hold this pointer instead of a bare this, so an event that comes after the
    // view has gone is dropped. Tying the subscriptions to the node ends them with it.
    engine::ObjectPtr<DataTransferDialogView> self = this;
    engine::AddTo(_takeOverCodeInput->OnEndEditAsObservable().Subscribe([self](const std::string& text) {
        if (self)
            self->_inputSubject.OnNext({DataTransferDialogInputType::TakeOverCode, text});
    }),
        GetNode());
    engine::AddTo(_passwordInput->OnEndEditAsObservable().Subscribe([self](const std::string& text) {
        if (self)
            self->_inputSubject.OnNext({DataTransferDialogInputType::Password, text});
    }),
        GetNode());
}

void DataTransferDialogView::UpdateInput(const std::string& takeOverCode, const std::string& password, bool okEnabled)
{
    // Without notification, because a notifying change could come back through the input stream to
    // the presenter, which would call this method again.
    _takeOverCodeInput->SetTextWithoutNotify(takeOverCode);
    _passwordInput->SetTextWithoutNotify(password);
    _okButton->SetIsInteractable(okEnabled);
}

engine::Observable<engine::Unit> DataTransferDialogView::CloseEvent() const
{
    return _closePointerClickTrigger->OnPointerClickAsObservable().AsUnitObservable();
}

engine::Task<void> DataTransferDialogView::AppearAsync()
{
    engine::ObjectPtr<DataTransferDialogView> self = this;
    co_await DialogView::AppearAsync();
    // Self is tested first: if the view went during the base step, reading its animator would
    // touch a destroyed object.
    if (self && _animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(AppearAnimationName));
}

// Reverses the order of AppearAsync: the animation plays before the base step. Without an animator
// the base step still runs.
engine::Task<void> DataTransferDialogView::DisappearAsync()
{
    engine::ObjectPtr<DataTransferDialogView> self = this;
    if (_animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(DisappearAnimationName));
    if (self)
        co_await DialogView::DisappearAsync();
}

} // namespace ostrel
