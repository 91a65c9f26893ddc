#include "framework/LoadingView.h"

#include <stdexcept>

namespace ostrel {

// Throws when the template yields no view, so a caller that gets a result can use it without a
// null test.
engine::Task<LoadingView*> LoadingView::LoadAsync()
{
    LoadingView* view = co_await InstantiateWithPrefabAsync<LoadingView>();
    if (!view)
        throw std::runtime_error(std::string("the template \"") + std::string(PrefabPath) + "\" has no loading view");
    co_return view;
}

} // namespace ostrel
