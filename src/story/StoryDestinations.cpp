/*
 * Keeps one shared StoryDestinations for the whole program: Current reads it and Install replaces
 * it. The base class answers both dialogs with a notice, and gives the survey as a locator wrapped
 * in the common root.
 */
#include "story/StoryDestinations.h"

#include "framework/CommonRootPresenter.h"
#include "framework/DialogPresenter.h"
#include "framework/MessageDialogPresenter.h"

#include <string>
#include <utility>

namespace ostrel {
namespace {

// Never null: it starts with a base object, and Install replaces null before swapping.
std::shared_ptr<StoryDestinations>& Installed()
{
    static std::shared_ptr<StoryDestinations> destinations = std::make_shared<StoryDestinations>();
    return destinations;
}

engine::Task<void> ShowNotice(std::string title, std::string body)
{
    LocatorParameters parameters;
    parameters.Add(MessageDialogPresenter::ParameterKeys::Title, std::move(title));
    parameters.Add(MessageDialogPresenter::ParameterKeys::Body, std::move(body));
    parameters.Add(MessageDialogPresenter::ParameterKeys::HiddenCloseButton, true);
    co_await DialogPresenter::ShowModalAsync<MessageDialogPresenter>(std::move(parameters));
}

} // namespace

engine::Task<void> StoryDestinations::ShowSystemSettingAsync()
{
    return ShowNotice("設定", "設定画面は準備中です。");
}

engine::Task<void> StoryDestinations::ShowNameSettingAsync()
{
    return ShowNotice("名前設定", "名前設定画面は準備中です。");
}

PresenterLocator StoryDestinations::EnqueteLocator() const
{
    return CommonRootPresenter::GetLocator(PresenterLocator("EnquetePresenter"));
}

StoryDestinations& StoryDestinations::Current()
{
    // The reference is good only while this object stays installed or someone holds what Install
    // returned.
    return *Installed();
}

std::shared_ptr<StoryDestinations> StoryDestinations::Install(std::shared_ptr<StoryDestinations> destinations)
{
    if (!destinations)
        destinations = std::make_shared<StoryDestinations>();
    // After the swap the local holds the previous one, which the caller can put back later.
    std::swap(Installed(), destinations);
    return destinations;
}

} // namespace ostrel
