/*
 * Joins the parts of a request into one URL, escaping nothing.
 */
#include "http/VantorRequestParams.h"

namespace ostrel {

std::string VantorRequestParams::Url() const
{
    std::string url;
    url.reserve(128);
    url.append(protocol).append("://").append(host).append(path);
    if (parameters) {
        // Only the first pair gets '?': path /x with a=1 and b=2 ends in /x?a=1&b=2, and an empty
        // list adds nothing.
        char separator = '?';
        for (const auto& [key, value] : *parameters) {
            url.push_back(separator);
            url.append(key).push_back('=');
            url.append(value);
            separator = '&';
        }
    }
    return url;
}

} // namespace ostrel
