/*
 * Loads by obtaining its view, and reports an error when none comes back.
 */
#include "app/StandInTitlePresenter.h"

#include "app/StandInTitleView.h"

namespace ostrel {

engine::Task<TransitionResult> StandInTitlePresenter::LoadAsync(std::optional<ParameterMap>)
{
    // Keeps this presenter alive while the coroutine is suspended.
    auto self = shared_from_this();
    StandInTitleView* view = co_await InstantiateViewAsync<StandInTitleView>();
    co_return view ? TransitionResult::Ok()
                   : TransitionResult::Error(TransitionResult::DefaultErrorMessage, AppStatusCode::Error);
}

} // namespace ostrel
