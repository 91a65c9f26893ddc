#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// What the next requests of a path get instead of (or besides) their answer.
struct Fault {
    enum class Kind { Status, HttpStatus, Delay, EmptyBody, MalformedBody, NilLocator };

    Kind kind = Kind::Status;
    std::string path;
    // Requests it still applies to.
    int remaining = 1;
    // Status: the app_status_code; HttpStatus: the HTTP status; Delay: milliseconds.
    int64_t value = 0;
    std::optional<std::string> message;
    // Status 200: the screen to switch to.
    std::optional<std::string> locator;
};

// Faults set for tests through the admin endpoint, each used up by the requests it hits.
// Thread-safe: requests are served on several threads.
class FaultInjector {
public:
    void Add(Fault fault);
    void Clear();
    // The faults of one request to that path, each counted down once.
    std::vector<Fault> Take(const std::string& path);

private:
    std::mutex _mutex;
    std::vector<Fault> _faults;
};

} // namespace devserver
