/*
 * Supplies the home screens with places to go and a way to replace them. The base class names its
 * pages by string inside the common root and shows message notices for its three dialogs. One
 * shared instance sits in a function static; Current reads it and Install swaps it.
 */
#include "home/HomeDestinations.h"

#include "framework/CommonRootPresenter.h"
#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"

#include <string>

namespace ostrel {
namespace {

std::shared_ptr<HomeDestinations>& Installed()
{
    static std::shared_ptr<HomeDestinations> destinations = std::make_shared<HomeDestinations>();
    return destinations;
}

// Title and body are taken by value so that the coroutine owns them even if it outlives the
// caller's arguments.
engine::Task<void> ShowNotice(std::string title, std::string body)
{
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::move(title));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, std::move(body));
    parameters.Add(MessageDialogPresenter::ParameterKeys::HiddenCloseButton, true);
    co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
}

} // namespace

PresenterLocator HomeDestinations::GalleryLocator() const
{
    return CommonRootPresenter::GetLocator(PresenterLocator("GalleryPresenter"));
}

PresenterLocator HomeDestinations::SupportMenuLocator() const
{
    return CommonRootPresenter::GetLocator(PresenterLocator("SupportMenuPresenter"));
}

PresenterLocator HomeDestinations::EnqueteLocator() const
{
    return CommonRootPresenter::GetLocator(PresenterLocator("EnquetePresenter"));
}

engine::Task<void> HomeDestinations::ShowPrivacyPolicyAsync()
{
    return ShowNotice("プライバシーポリシー", "プライバシーポリシーに同意のうえ、ご利用ください。");
}

engine::Task<void> HomeDestinations::ShowSystemSettingAsync()
{
    return ShowNotice("設定", "設定画面は準備中です。");
}

engine::Task<void> HomeDestinations::ShowProfileAsync(int32_t)
{
    return ShowNotice("プロフィール", "プロフィールは準備中です。");
}

// Fetch this afresh instead of keeping it: after an Install, the old object lives only while some
// shared pointer holds it.
HomeDestinations& HomeDestinations::Current()
{
    return *Installed();
}

std::shared_ptr<HomeDestinations> HomeDestinations::Install(std::shared_ptr<HomeDestinations> destinations)
{
    if (!destinations)
        destinations = std::make_shared<HomeDestinations>();
    // After the swap the parameter holds the previous instance, which the caller can install again
    // later.
    std::swap(Installed(), destinations);
    return destinations;
}

} // namespace ostrel
