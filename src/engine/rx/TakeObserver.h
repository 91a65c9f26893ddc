#pragma once

#include "engine/rx/EmptyStreamException.h"
#include "engine/rx/IDisposable.h"
#include "engine/rx/Observer.h"

#include <memory>
#include <utility>

namespace engine {

// Passes the first count values on, then completes and leaves its source. With
// requireValue, a source that completes before giving any value fails the stream with
// EmptyStreamException. The observer is also the subscription handed downstream.
template <class T> class TakeObserver final : public Observer<T>, public IDisposable {
public:
    TakeObserver(std::shared_ptr<Observer<T>> downstream, int count, bool requireValue)
        : _downstream(std::move(downstream)), _remaining(count), _requireValue(requireValue)
    {
    }

    // The source may already have ended this stream while it was being subscribed.
    void SetUpstream(DisposablePtr upstream)
    {
        if (_downstream)
            _upstream = std::move(upstream);
        else
            upstream->Dispose();
    }

    void OnNext(const T& value) override
    {
        auto downstream = _downstream;
        if (!downstream)
            return;
        _gotValue = true;
        if (--_remaining > 0) {
            downstream->OnNext(value);
            return;
        }
        // Leave the source before delivering, so values it re-emits meanwhile are not seen.
        Release();
        downstream->OnNext(value);
        if (!_disposed)
            downstream->OnCompleted();
    }

    void OnError(std::exception_ptr error) override
    {
        auto downstream = _downstream;
        if (!downstream)
            return;
        Release();
        downstream->OnError(error);
    }

    void OnCompleted() override
    {
        auto downstream = _downstream;
        if (!downstream)
            return;
        Release();
        if (_requireValue && !_gotValue)
            downstream->OnError(std::make_exception_ptr(EmptyStreamException()));
        else
            downstream->OnCompleted();
    }

    void Dispose() override
    {
        _disposed = true;
        Release();
    }

private:
    void Release()
    {
        _downstream.reset();
        if (auto upstream = std::exchange(_upstream, nullptr))
            upstream->Dispose();
    }

    std::shared_ptr<Observer<T>> _downstream;
    DisposablePtr _upstream;
    int _remaining;
    bool _requireValue;
    bool _gotValue = false;
    bool _disposed = false;
};

} // namespace engine
