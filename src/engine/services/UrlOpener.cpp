#include "engine/services/UrlOpener.h"

#include <mutex>
#include <string_view>

namespace engine {
namespace {

std::mutex g_installMutex;
std::shared_ptr<UrlOpener> g_current;

bool HasOpenableScheme(std::string_view url)
{
    for (std::string_view scheme : {"https:", "http:", "mailto:"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme)
            return true;
    }
    return false;
}

} // namespace

bool UrlOpener::OpenURL(const std::string& url)
{
    if (!HasOpenableScheme(url))
        return false;
    Open(url);
    return true;
}

std::shared_ptr<UrlOpener> UrlOpener::Current()
{
    std::lock_guard lock(g_installMutex);
    if (!g_current)
        g_current = std::make_shared<RecordingUrlOpener>();
    return g_current;
}

std::shared_ptr<UrlOpener> UrlOpener::Install(std::shared_ptr<UrlOpener> opener)
{
    std::lock_guard lock(g_installMutex);
    std::swap(g_current, opener);
    return opener;
}

} // namespace engine
