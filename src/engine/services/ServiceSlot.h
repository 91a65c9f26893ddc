#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

// The process-wide instance of one service. Current hands out a shared pointer, so that an
// install meanwhile, from any thread, leaves the caller a live instance.
template <class Service> class ServiceSlot {
public:
    // Throws std::logic_error naming the service until one is installed.
    static std::shared_ptr<Service> Current(const char* serviceName)
    {
        std::lock_guard lock(_mutex);
        if (!_instance)
            throw std::logic_error(std::string("no ") + serviceName + " is installed");
        return _instance;
    }

    // Returns the previous instance, so a test can put it back.
    static std::shared_ptr<Service> Install(std::shared_ptr<Service> instance)
    {
        std::lock_guard lock(_mutex);
        std::swap(_instance, instance);
        return instance;
    }

private:
    static inline std::mutex _mutex;
    static inline std::shared_ptr<Service> _instance;
};

} // namespace engine
