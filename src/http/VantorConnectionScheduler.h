#pragma once

#include <memory>
#include <vector>

namespace ostrel {

class VantorHttpConnection;

// Completes, once per frame, every registered connection that has finished, and resumes
// whoever awaits it. Main thread only.
class VantorConnectionScheduler {
public:
    VantorConnectionScheduler();
    // Connections still pending are abandoned: the code awaiting them never resumes and its
    // frames are destroyed.
    ~VantorConnectionScheduler();
    VantorConnectionScheduler(const VantorConnectionScheduler&) = delete;
    VantorConnectionScheduler& operator=(const VantorConnectionScheduler&) = delete;

    void Register(std::shared_ptr<VantorHttpConnection> connection);
    // One pass in registration order. Resumed code may register connections: those are kept
    // for the next pass, and every connection unfinished in this one keeps its place.
    void Proceed();
    size_t PendingCount() const { return _connections.size(); }

private:
    std::vector<std::shared_ptr<VantorHttpConnection>> _connections;
};

} // namespace ostrel
