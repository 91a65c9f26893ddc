/*
 * Fills the ticket recovery dialog from the server's answer and plays its opening and closing
 * animations. LoadAsync makes the view from its prefab and checks its parts, so Initialize can
 * write the counts without testing them. The animation follows DialogView's own step when
 * appearing and precedes it when disappearing.
 */
#include "home/TicketGetDialogView.h"

#include "server/responses/UserTicketResponse.h"

#include "framework/AnimatorExtension.h"

#include "engine/rx/Merge.h"

#include <stdexcept>

namespace ostrel {

// With 2 left of 3 this gives "本日あと 2/3回". Neither number is checked or clamped.
std::string TicketGetDialogView::RemainingText(int32_t remaining, int32_t max)
{
    return "本日あと " + std::to_string(remaining) + "/" + std::to_string(max) + "回";
}

engine::Task<TicketGetDialogView*> TicketGetDialogView::LoadAsync()
{
    auto* view = co_await InstantiateWithPrefabAsync<TicketGetDialogView>();
    if (!view)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" has no ticket view");
    // All nine parts are tested at once, so a missing one fails at load with the template's path
    // and not at its first use.
    if (!view->_animator || !view->_closePointerDown || !view->_closeButton || !view->_shareButton
        || !view->_advertisementButton || !view->_shareRemainingDescription || !view->_advertisementRemainingDescription
        || !view->_shareGetTicketCount || !view->_advertisementGetTicketCount)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" lacks a part");
    co_return view;
}

void TicketGetDialogView::SetParts(const Parts& parts)
{
    _animator = parts.animator;
    _closePointerDown = parts.closePointerDown;
    _closeButton = parts.closeButton;
    _shareButton = parts.shareButton;
    _advertisementButton = parts.advertisementButton;
    _shareRemainingDescription = parts.shareRemainingDescription;
    _advertisementRemainingDescription = parts.advertisementRemainingDescription;
    _shareGetTicketCount = parts.shareGetTicketCount;
    _advertisementGetTicketCount = parts.advertisementGetTicketCount;
}

void TicketGetDialogView::Initialize(const UserTicketResponse& response)
{
    DialogView::Initialize();
    _shareRemainingDescription->SetText(RemainingText(response.RemainingTodayShareCount, response.MaxShareCountPerDay));
    // With 0 shares left the button takes no input; the advertisement button follows the same rule
    // with its own count.
    _shareButton->SetIsInteractable(response.RemainingTodayShareCount > 0);
    _advertisementRemainingDescription->SetText(
        RemainingText(response.RemainingTodayAdvertisementCount, response.MaxAdvertisementCountPerDay));
    _advertisementButton->SetIsInteractable(response.RemainingTodayAdvertisementCount > 0);
    _shareGetTicketCount->SetText("+" + std::to_string(response.ShareGetTicketCount));
    _advertisementGetTicketCount->SetText("+" + std::to_string(response.AdvertisementGetTicketCount));
}

engine::Task<void> TicketGetDialogView::AppearAsync()
{
    engine::ObjectPtr<TicketGetDialogView> self(this);
    co_await DialogView::AppearAsync();
    // The view may be gone after the wait above. self is tested first, because a destroyed view's
    // _animator must not be read.
    if (self && _animator)
        co_await AnimatorExtension::PlayAsync(*_animator, std::string(AppearAnimationName), {});
}

engine::Task<void> TicketGetDialogView::DisappearAsync()
{
    engine::ObjectPtr<TicketGetDialogView> self(this);
    // Played before the base step, while the dialog is still up; self is tested again afterwards
    // for the same reason as in AppearAsync.
    if (_animator)
        co_await AnimatorExtension::PlayAsync(*_animator, std::string(DisappearAnimationName), {});
    if (self)
        co_await DialogView::DisappearAsync();
}

engine::Observable<engine::Unit> TicketGetDialogView::CloseEvent() const
{
    // The pointer event's data is dropped, so that both sources have the same type and can be
    // merged.
    return engine::Merge(
        _closePointerDown->OnPointerDownAsObservable().AsUnitObservable(), _closeButton->OnClickObservable());
}

} // namespace ostrel
