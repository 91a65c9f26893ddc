#include "engine/serial/Serializer.h"

#include <atomic>
#include <mutex>

namespace engine::serial {

namespace {

// Written once under the flag, then only read: responses are decoded on worker threads.
Options installedOptions;
std::once_flag installOnce;
std::atomic<bool> installed {false};

} // namespace

bool Serializer::InstallDefaultOptions(const Options& options)
{
    bool first = false;
    std::call_once(installOnce, [&] {
        installedOptions = options;
        installed.store(true, std::memory_order_release);
        first = true;
    });
    return first;
}

Options Serializer::DefaultOptions()
{
    if (installed.load(std::memory_order_acquire))
        return installedOptions;
    return Options {};
}

} // namespace engine::serial
