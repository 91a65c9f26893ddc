/*
 * Turns an incomplete template into an exception at load time.
 */
#include "gallery/GalleryViews.h"

#include <stdexcept>
#include <string>

namespace ostrel {

void RequireView(const void* view, std::string_view prefabPath, bool complete)
{
    // Tested first because callers pass complete as false for a null view too.
    if (!view)
        throw std::runtime_error("the template \"" + std::string(prefabPath) + "\" has no view of its class");
    if (!complete)
        throw std::runtime_error("the template \"" + std::string(prefabPath) + "\" lacks a part");
}

} // namespace ostrel
