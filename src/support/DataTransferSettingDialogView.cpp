/*
 * Connects the template's parts to the dialog's streams and animations. LoadAsync refuses a
 * template with a part missing, which is why the later methods use most parts without testing
 * them. Initialize then fills the label and forwards finished edits to _inputSubject, and
 * UpdateInput writes the accepted password back.
 */
#include "support/DataTransferSettingDialogView.h"

#include "framework/AnimatorExitNotifier.h"

#include "engine/rx/AddTo.h"

#include <stdexcept>

namespace ostrel {

engine::Task<DataTransferSettingDialogView*> DataTransferSettingDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<DataTransferSettingDialogView>();
    // The parts must already have been handed to SetParts by the time the instantiation completes,
    // or this test fails.
    if (!view || !view->_animator || !view->_closeButton || !view->_okButton || !view->_copyButton
        || !view->_closePointerClickTrigger || !view->_passwordInput || !view->_takeOverLabel)
        throw std::runtime_error("the template \"" + std::string(PrefabPath) + "\" lacks a part");
    co_return view;
}

void DataTransferSettingDialogView::SetParts(const Parts& parts)
{
    _animator = parts.animator;
    _closeButton = parts.closeButton;
    _okButton = parts.okButton;
    _copyButton = parts.copyButton;
    _closePointerClickTrigger = parts.closePointerClickTrigger;
    _passwordInput = parts.passwordInput;
    _takeOverLabel = parts.takeOverLabel;
}

void DataTransferSettingDialogView::Initialize(const std::string& takeOverCode)
{
    DialogView::Initialize();
    _takeOverLabel->SetText(takeOverCode);
    engine::ObjectPtr<DataTransferSettingDialogView> self = this;
    // The subscription is tied to the node, and the handler tests self before it touches the
    // subject.
    engine::AddTo(_passwordInput->OnEndEditAsObservable().Subscribe([self](const std::string& text) {
        if (self)
            self->_inputSubject.OnNext(text);
    }),
        GetNode());
}

void DataTransferSettingDialogView::UpdateInput(const std::string& password, bool okEnabled)
{
    // Setting the text silently keeps a write-back from being reported as a new edit, which would
    // call UpdateInput again.
    _passwordInput->SetTextWithoutNotify(password);
    _okButton->SetIsInteractable(okEnabled);
}

engine::Observable<engine::Unit> DataTransferSettingDialogView::CloseEvent() const
{
    // Drops the pointer details, so this stream has the same type as the close button's.
    return _closePointerClickTrigger->OnPointerClickAsObservable().AsUnitObservable();
}

engine::Task<void> DataTransferSettingDialogView::AppearAsync()
{
    engine::ObjectPtr<DataTransferSettingDialogView> self = this;
    co_await DialogView::AppearAsync();
    // The view may be gone after the wait, so self is tested before the member is read.
    if (self && _animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(AppearAnimationName));
}

engine::Task<void> DataTransferSettingDialogView::DisappearAsync()
{
    engine::ObjectPtr<DataTransferSettingDialogView> self = this;
    // Closing mirrors opening: the animation plays first and the base step follows, so the dialog
    // is not taken away before its closing animation has played.
    if (_animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(DisappearAnimationName));
    if (self)
        co_await DialogView::DisappearAsync();
}

} // namespace ostrel
