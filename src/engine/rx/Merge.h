#pragma once

#include "engine/rx/MergeObserver.h"
#include "engine/rx/Observable.h"

#include <concepts>
#include <memory>
#include <vector>

namespace engine {

// One stream of the values of all sources, in the order they are emitted. It completes
// when every source has completed (at once for no sources) and fails with the first error.
template <class T> Observable<T> Merge(std::vector<Observable<T>> sources)
{
    return Observable<T>([sources = std::move(sources)](std::shared_ptr<Observer<T>> downstream) -> DisposablePtr {
        if (sources.empty()) {
            downstream->OnCompleted();
            return Disposable::Empty();
        }
        auto merge = std::make_shared<MergeObserver<T>>(std::move(downstream), sources.size());
        for (const auto& source : sources) {
            if (merge->IsFinished())
                break;
            merge->AddUpstream(source.Subscribe(merge));
        }
        return merge;
    });
}

template <class T, class... More>
requires(std::same_as<More, Observable<T>>&&...) Observable<T> Merge(Observable<T> first, More... more)
{
    return Merge(std::vector<Observable<T>> {std::move(first), std::move(more)...});
}

} // namespace engine
