#pragma once

#include <string>
#include <typeinfo>

namespace ostrel {

// A class's name without its namespaces or enclosing classes ("ostrel::TitlePresenter" is
// "TitlePresenter"), which is how screens name each other.
std::string SimpleClassName(const std::type_info& type);

} // namespace ostrel
