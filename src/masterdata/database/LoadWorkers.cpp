/*
 * Drains a shared job queue on the calling thread and its helpers until nothing is queued or
 * running. Run starts the helpers and then joins in through Work, while Add feeds the queue, even
 * from inside a job. One mutex guards the queue, the running count and the first error.
 */
#include "masterdata/database/LoadWorkers.h"

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace ostrel {

void LoadWorkers::Add(Job job)
{
    {
        std::lock_guard lock(_mutex);
        if (_error) {
            return;
        }
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void LoadWorkers::Run()
{
    {
        // Leaving this scope joins the helpers, so the error can be read afterwards without the
        // lock.
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < _threads; ++i) {
            try {
                helpers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // Fewer threads only make the load slower.
                break;
            }
        }
        Work();
    }
    if (_error) {
        std::rethrow_exception(std::exchange(_error, nullptr));
    }
}

void LoadWorkers::Work()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        // Done once nothing is queued and no running job can add more.
        _wake.wait(lock, [this] { return !_jobs.empty() || _running == 0; });
        if (_jobs.empty()) {
            return;
        }
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        ++_running;
        lock.unlock();
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        // Destroys the job's captures outside the lock, while it still counts as running.
        job = nullptr;
        lock.lock();
        --_running;
        if (error && !_error) {
            _error = error;
            _jobs.clear();
        }
        // Every waiting thread has to wake here to see that the work is over.
        if (_running == 0 && _jobs.empty()) {
            _wake.notify_all();
        }
    }
}

} // namespace ostrel
