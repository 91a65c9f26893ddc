#pragma once

#include "engine/async/TaskCompletionSource.h"
#include "engine/async/Unit.h"
#include "engine/core/FrameLoop.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A few worker threads per loop. A job runs on a worker and returns the completion that must
// run on the main thread; the pool posts that through the loop's main-thread queue, to run in
// a frame later than the one the job was given in, however quick the worker. When the loop
// goes, the pool waits for running jobs; jobs not started and completions not posted are
// destroyed on the main thread without running.
class ThreadPool {
public:
    using Completion = std::function<void()>;
    using Job = std::function<Completion()>;

    explicit ThreadPool(FrameLoop& loop);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Main thread. A job must not throw: it runs where nothing can take the exception.
    void Enqueue(Job job);
    size_t WorkerCount() const { return _workers.size(); }

private:
    struct Pending {
        Job job;
        // The frame the job was given in.
        int64_t frame;
    };

    void WorkerMain();
    // Under the lock: whether the caller is to signal a worker for the jobs waiting.
    bool WakeOneLocked();
    // Runs the completion in the main-thread queue of the first frame after the given one.
    static void PostAfter(FrameLoop& loop, int64_t frame, Completion completion);

    FrameLoop& _loop;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Pending> _jobs;
    std::vector<Completion> _unposted;
    // Workers waiting for a job, and whether one of them is signalled and not yet up: a
    // signal is sent only when nobody is on the way, and the worker it wakes passes it on
    // while jobs remain, so a burst of jobs costs a few wake-ups rather than one each.
    int _sleeping = 0;
    bool _wakePending = false;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

// Runs work on a worker thread of the loop's pool. The task completes (and its awaiter
// resumes) on the main thread, in the EarlyUpdate phase of a later frame. The work and its
// captures are destroyed on the main thread too. Call from the main thread; code acting for
// a node passes its Loop(), entry points may leave the loop out (FrameLoop::Current()).
template <class Work> auto RunOnThreadPool(FrameLoop& loop, Work work) -> Task<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    struct Pending {
        Work work;
        TaskCompletionSource<Result> source;
        std::optional<std::conditional_t<std::is_void_v<Result>, Unit, Result>> result;
        std::exception_ptr error;
    };
    if (!loop.IsMainThread())
        throw std::logic_error("RunOnThreadPool is called from the main thread");
    auto pending = std::make_shared<Pending>(Pending {std::move(work), {}, std::nullopt, nullptr});
    auto task = pending->source.Task();
    // Ownership moves worker-ward and back without copies, so the last reference, and the
    // completion source with it, is always dropped on the main thread.
    loop.Service<ThreadPool>().Enqueue([pending = std::move(pending)]() mutable -> ThreadPool::Completion {
        auto mine = std::move(pending);
        try {
            if constexpr (std::is_void_v<Result>) {
                mine->work();
                mine->result.emplace();
            } else {
                mine->result.emplace(mine->work());
            }
        } catch (...) {
            mine->error = std::current_exception();
        }
        return [done = std::move(mine)] {
            if (done->error)
                done->source.TrySetException(done->error);
            else if constexpr (std::is_void_v<Result>)
                done->source.TrySetResult();
            else
                done->source.TrySetResult(std::move(*done->result));
        };
    });
    return task;
}

template <class Work> auto RunOnThreadPool(Work work) -> Task<std::invoke_result_t<Work&>>
{
    return RunOnThreadPool(FrameLoop::Current(), std::move(work));
}

} // namespace engine
