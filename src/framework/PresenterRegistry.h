#pragma once

#include "framework/PresenterType.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The presenter classes a locator can name, by qualified name ("Ostrel." and the simple
// class name). It holds presenter classes only, so a name from the server can never reach
// any other class. Registration happens on the main thread before the application starts;
// from then on the registry is read-only and may be read from any thread.
class PresenterRegistry {
public:
    static constexpr std::string_view Namespace = "Ostrel.";

    // Registers T under its simple name. Registering the same class again changes nothing;
    // another class under a taken name, or any registration once sealed, throws
    // std::logic_error.
    template <class T> static void Register() { Register(PresenterType::Of<T>()); }
    static void Register(PresenterType type);

    // The class named "Ostrel." + simpleName, if registered.
    static std::optional<PresenterType> Find(std::string_view simpleName);

    // Makes the registry read-only; the application does it when it starts.
    static void Seal();
    static bool IsSealed();
};

} // namespace ostrel
