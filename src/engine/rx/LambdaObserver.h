#pragma once

#include "engine/rx/Observer.h"

#include <functional>
#include <memory>
#include <utility>

namespace engine {

// An observer made of callbacks. Without an error callback a failure is rethrown to
// whoever raised it, so it is never lost silently.
template <class T> class LambdaObserver final : public Observer<T> {
public:
    LambdaObserver(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError,
        std::function<void()> onCompleted)
        : _onNext(std::move(onNext)), _onError(std::move(onError)), _onCompleted(std::move(onCompleted))
    {
    }

    void OnNext(const T& value) override
    {
        if (!_stopped && _onNext)
            _onNext(value);
    }

    void OnError(std::exception_ptr error) override
    {
        if (_stopped)
            return;
        _stopped = true;
        if (!_onError)
            std::rethrow_exception(error);
        _onError(error);
    }

    void OnCompleted() override
    {
        if (_stopped)
            return;
        _stopped = true;
        if (_onCompleted)
            _onCompleted();
    }

private:
    std::function<void(const T&)> _onNext;
    std::function<void(std::exception_ptr)> _onError;
    std::function<void()> _onCompleted;
    bool _stopped = false;
};

// An observer that handles values itself and passes the end of the stream on to downstream.
template <class In, class Out>
std::shared_ptr<Observer<In>> MakeRelayObserver(
    std::shared_ptr<Observer<Out>> downstream, std::function<void(const In&)> onNext)
{
    return std::make_shared<LambdaObserver<In>>(
        std::move(onNext), [downstream](std::exception_ptr error) { downstream->OnError(error); },
        [downstream] { downstream->OnCompleted(); });
}

} // namespace engine
