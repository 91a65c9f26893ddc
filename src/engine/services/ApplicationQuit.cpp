/*
 * Keeps the process-wide quit handler behind a mutex, starting with one that turns Quit into a
 * quit request to the current Runtime.
 */
#include "engine/services/ApplicationQuit.h"

#include "engine/core/Runtime.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

class LoopQuit final : public ApplicationQuit {
public:
    void Quit() override { Runtime::Current().RequestQuit(); }
};

std::mutex g_installMutex;
std::shared_ptr<ApplicationQuit> g_current = std::make_shared<LoopQuit>();

} // namespace

std::shared_ptr<ApplicationQuit> ApplicationQuit::Current()
{
    std::lock_guard lock(g_installMutex);
    return g_current;
}

std::shared_ptr<ApplicationQuit> ApplicationQuit::Install(std::shared_ptr<ApplicationQuit> quit)
{
    std::lock_guard lock(g_installMutex);
    // Null is replaced before the swap, so g_current always holds a handler.
    if (!quit)
        quit = std::make_shared<LoopQuit>();
    std::swap(g_current, quit);
    return quit;
}

} // namespace engine
