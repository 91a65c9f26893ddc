#include "engine/rx/Disposable.h"

#include <utility>

namespace engine {

namespace {

class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) { }

    void Dispose() override
    {
        // Taken out first so that a Dispose from inside the action does not run it again.
        auto action = std::exchange(_action, nullptr);
        if (action)
            action();
    }

private:
    std::function<void()> _action;
};

class EmptyDisposable final : public IDisposable {
public:
    void Dispose() override { }
};

} // namespace

DisposablePtr Disposable::Create(std::function<void()> action)
{
    return std::make_shared<ActionDisposable>(std::move(action));
}

DisposablePtr Disposable::Empty()
{
    return std::make_shared<EmptyDisposable>();
}

} // namespace engine
