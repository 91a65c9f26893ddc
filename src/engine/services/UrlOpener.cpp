/*
 * Filters URLs by scheme before they reach the virtual Open, and keeps the process-wide opener
 * behind a mutex. OpenURL is the public way in, so an opener's Open sees only URLs that passed the
 * check.
 */
#include "engine/services/UrlOpener.h"

#include <mutex>
#include <string>
#include <string_view>

namespace engine {
namespace {

std::mutex g_installMutex;
std::shared_ptr<UrlOpener> g_current;

// A scheme is a letter followed by letters, digits, "+", "-" or "." up to the first ":", and is
// the same scheme in any case (RFC 3986, 3.1).
bool HasOpenableScheme(std::string_view url)
{
    size_t colon = url.find(':');
    // Needs a scheme before the colon and something after it: ":x" and "https:" both fail.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == url.size())
        return false;
    auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // An empty `scheme` means this is the first character, which must be a letter.
        if (scheme.empty() ? !isAlpha(c) : !(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'))
            return false;
        scheme += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return scheme == "https" || scheme == "http" || scheme == "mailto";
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
    // Created on first use, and again after a null is installed.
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
