#pragma once

#include "engine/rx/IDisposable.h"
#include "engine/rx/Observer.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Observes every source of a merge: values pass on as they come, the merged stream
// completes when all sources have, and the first error ends it and leaves the others.
// The observer is also the subscription handed downstream.
template <class T> class MergeObserver final : public Observer<T>, public IDisposable {
public:
    MergeObserver(std::shared_ptr<Observer<T>> downstream, size_t sourceCount)
        : _downstream(std::move(downstream)), _running(sourceCount)
    {
    }

    bool IsFinished() const { return !_downstream; }

    // A source may end the merge while it is being subscribed.
    void AddUpstream(DisposablePtr upstream)
    {
        if (_downstream)
            _upstreams.push_back(std::move(upstream));
        else
            upstream->Dispose();
    }

    void OnNext(const T& value) override
    {
        if (auto downstream = _downstream)
            downstream->OnNext(value);
    }

    void OnError(std::exception_ptr error) override
    {
        auto downstream = _downstream;
        if (!downstream)
            return;
        Dispose();
        downstream->OnError(error);
    }

    void OnCompleted() override
    {
        auto downstream = _downstream;
        if (!downstream || --_running > 0)
            return;
        Dispose();
        downstream->OnCompleted();
    }

    void Dispose() override
    {
        _downstream.reset();
        auto upstreams = std::exchange(_upstreams, {});
        for (auto& upstream : upstreams)
            upstream->Dispose();
    }

private:
    std::shared_ptr<Observer<T>> _downstream;
    std::vector<DisposablePtr> _upstreams;
    size_t _running;
};

} // namespace engine
