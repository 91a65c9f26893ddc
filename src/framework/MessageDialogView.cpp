/*
 * Shows the message dialog's content and offers its touches as two streams, OK and close. Loading
 * checks the template's parts once; Initialize then sets texts, colour and which controls respond.
 * Opening and closing wrap the base view's steps around an animation, in opposite orders.
 */
#include "framework/MessageDialogView.h"

#include "framework/AnimatorExitNotifier.h"

#include "engine/rx/Merge.h"

#include <stdexcept>

namespace ostrel {

engine::Task<MessageDialogView*> MessageDialogView::LoadAsync()
{
    MessageDialogView* view = co_await InstantiateWithPrefabAsync<MessageDialogView>();
    if (!view)
        throw std::runtime_error(
            std::string("the template \"") + std::string(PrefabPath) + "\" has no message dialog view");
    // Checked before the view is handed out, because Initialize and the event getters use the
    // parts without null tests.
    view->RequireParts();
    co_return view;
}

void MessageDialogView::SetParts(const Parts& parts)
{
    _title = parts.title;
    _body = parts.body;
    _okButtonCellRoot = parts.okButtonCellRoot;
    _okButton = parts.okButton;
    _okButtonText = parts.okButtonText;
    _closeButtonCellRoot = parts.closeButtonCellRoot;
    _closeButton = parts.closeButton;
    _closeButtonText = parts.closeButtonText;
    _bgPointerDownTrigger = parts.bgPointerDownTrigger;
    _closePointerDownTrigger = parts.closePointerDownTrigger;
    _animator = parts.animator;
}

void MessageDialogView::RequireParts() const
{
    if (!_title || !_body || !_okButtonCellRoot || !_okButton || !_okButtonText || !_closeButtonCellRoot
        || !_closeButton || !_closeButtonText || !_bgPointerDownTrigger || !_closePointerDownTrigger || !_animator
        || !Background())
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" lacks a part");
}

void MessageDialogView::Initialize(const std::string& title, const std::string& body, engine::Color backgroundColor,
    const std::string& okButtonText, const std::string& closeButtonText, bool hiddenCloseButton, bool hideAllButton)
{
    DialogView::Initialize();
    _title->SetText(title);
    _body->SetText(body);
    // hideAllButton outranks hiddenCloseButton: it turns off both buttons, the close area and the
    // background trigger. hiddenCloseButton alone removes just the close button, and a touch on
    // the background still cancels.
    _okButtonCellRoot->SetActive(!hideAllButton);
    _closeButtonCellRoot->SetActive(!hideAllButton && !hiddenCloseButton);
    _closePointerDownTrigger->GetNode().SetActive(!hideAllButton);
    _bgPointerDownTrigger->SetEnabled(!hideAllButton);
    if (!okButtonText.empty())
        _okButtonText->SetText(okButtonText);
    if (!closeButtonText.empty())
        _closeButtonText->SetText(closeButtonText);
    const engine::Color& c = backgroundColor;
    // A colour missing from the parameters arrives as transparent black, sums to 0 and is skipped.
    // Opaque black (0, 0, 0, 1) sums to 1 and is applied.
    if (c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a >= 9.9999994e-11f)
        Background()->SetColor(backgroundColor);
}

engine::Observable<engine::Unit> MessageDialogView::OkEvent() const
{
    return _okButton->OnClickObservable();
}

engine::Observable<engine::Unit> MessageDialogView::CloseEvent() const
{
    // The pointer streams carry event data, which is dropped so that all three sources have the
    // same element type.
    return engine::Merge(_closeButton->OnClickObservable(),
        _bgPointerDownTrigger->OnPointerDownAsObservable().AsUnitObservable(),
        _closePointerDownTrigger->OnPointerDownAsObservable().AsUnitObservable());
}

engine::Task<void> MessageDialogView::AppearAsync()
{
    // The view can be destroyed during the await, so self is tested before any member is touched.
    engine::ObjectPtr<MessageDialogView> self = this;
    co_await DialogView::AppearAsync();
    if (self && _animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(AppearAnimationName));
}

engine::Task<void> MessageDialogView::DisappearAsync()
{
    // The animation runs before the base hides the dialog, otherwise it would play unseen. It too
    // can outlive the view, hence the test before the base call.
    engine::ObjectPtr<MessageDialogView> self = this;
    if (_animator)
        co_await AnimatorExitNotifier::PlayAsync(*_animator, std::string(CloseAnimation));
    if (self)
        co_await DialogView::DisappearAsync();
}

} // namespace ostrel
