#pragma once

#include "framework/PresenterLocator.h"

#include "engine/async/Task.h"

namespace ostrel {

// The page navigation of the common root, handed to each page it loads.
class INavigator {
public:
    virtual ~INavigator() = default;

    virtual engine::Task<bool> NavigateAsync(PresenterLocator locator, bool clearHistory) = 0;
    virtual engine::Task<bool> BackAsync() = 0;
    virtual void ClearHistory() = 0;
};

} // namespace ostrel
