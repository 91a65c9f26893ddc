/*
 * Runs jobs on a few workers and brings their completions back to the main thread in a later
 * frame. Enqueue stamps a job with the current frame, WorkerMain runs it outside the lock, and
 * PostAfter reposts the completion until the frame count passes that stamp. One mutex guards the
 * queue, the wake-up state and the stop flag.
 */
#include "engine/async/ThreadPool.h"

#include <algorithm>
#include <optional>

namespace engine {

ThreadPool::ThreadPool(FrameLoop& loop) : _loop(loop)
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // worker, and 16 threads give four.
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned index = 0; index < count; ++index)
        _workers.emplace_back([this] { WorkerMain(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& worker : _workers)
        worker.join();
    // Destroyed here, on the main thread: abandons the tasks waiting on them.
    _jobs.clear();
    _unposted.clear();
}

void ThreadPool::Enqueue(Job job)
{
    const int64_t frame = _loop.GetTime().FrameCount();
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            throw std::logic_error("the thread pool is stopping");
        _jobs.push_back({std::move(job), frame});
        if (!WakeOneLocked())
            return;
    }
    _wake.notify_one();
}

bool ThreadPool::WakeOneLocked()
{
    if (_jobs.empty() || _sleeping == 0 || _wakePending)
        return false;
    _wakePending = true;
    return true;
}

void ThreadPool::PostAfter(FrameLoop& loop, int64_t frame, Completion completion)
{
    // Given in frame N before its main-thread queue ran, a quick job may be back in that queue.
    loop.PostToMainThread([&loop, frame, completion = std::move(completion)]() mutable {
        // A job given in frame 7 whose completion comes up in frame 7 fails the test and is posted
        // again; in frame 8 it runs.
        if (loop.GetTime().FrameCount() > frame)
            completion();
        else
            PostAfter(loop, frame, std::move(completion));
    });
}

void ThreadPool::WorkerMain()
{
    for (;;) {
        std::optional<Pending> pending;
        bool passOn;
        {
            std::unique_lock lock(_mutex);
            while (!_stopping && _jobs.empty()) {
                ++_sleeping;
                _wake.wait(lock);
                --_sleeping;
                _wakePending = false;
            }
            if (_stopping)
                return;
            pending.emplace(std::move(_jobs.front()));
            _jobs.pop_front();
            passOn = WakeOneLocked();
        }
        if (passOn)
            _wake.notify_one();
        Completion completion = pending->job();
        // Held across the test and the post, so the destructor cannot set the flag between them;
        // once it is set, no worker posts to the loop.
        std::lock_guard lock(_mutex);
        if (_stopping)
            _unposted.push_back(std::move(completion));
        else
            PostAfter(_loop, pending->frame, std::move(completion));
    }
}

} // namespace engine
