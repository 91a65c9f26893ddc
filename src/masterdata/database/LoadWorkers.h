#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace ostrel {

// The jobs of one load run on the calling thread and a few helpers for as long as the call
// lasts. A job may add further jobs; once one fails, jobs not yet started are dropped and Run
// throws that failure when the rest have stopped. With one thread the jobs run in the order
// added, and the first failure ends the load there.
class LoadWorkers {
public:
    using Job = std::function<void()>;

    explicit LoadWorkers(unsigned threads) : _threads(threads == 0 ? 1 : threads) { }

    unsigned Threads() const { return _threads; }
    // Any thread, before or during Run.
    void Add(Job job);
    void Run();

private:
    void Work();

    const unsigned _threads;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    size_t _running = 0;
    std::exception_ptr _error;
};

} // namespace ostrel
