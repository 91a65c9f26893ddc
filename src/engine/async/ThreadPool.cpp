#include "engine/async/ThreadPool.h"

#include <algorithm>

namespace engine {

ThreadPool::ThreadPool(FrameLoop& loop) : _loop(loop)
{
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
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            throw std::logic_error("the thread pool is stopping");
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void ThreadPool::WorkerMain()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping)
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        Completion completion = job();
        std::lock_guard lock(_mutex);
        if (_stopping)
            _unposted.push_back(std::move(completion));
        else
            _loop.PostToMainThread(std::move(completion));
    }
}

} // namespace engine
