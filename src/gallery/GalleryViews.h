#pragma once

#include <string_view>

namespace ostrel {

// Throws, naming the template, unless the view was made with every part it needs.
void RequireView(const void* view, std::string_view prefabPath, bool complete);

} // namespace ostrel
