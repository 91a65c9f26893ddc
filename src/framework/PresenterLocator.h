#pragma once

#include "framework/ClassName.h"
#include "framework/ParameterMap.h"
#include "framework/PresenterType.h"

#include <any>
#include <optional>
#include <string>
#include <utility>

namespace ostrel {

// Names a screen by its presenter class and carries the parameters of its load step. A
// locator made from a name finds its class in the PresenterRegistry; every locator built
// in the client has a parameter map, only one read from the wire may have none.
struct PresenterLocator {
    std::optional<std::string> Name;
    std::optional<ParameterMap> Parameters;
    // Not part of the wire form.
    std::optional<PresenterType> Type;

    // The empty locator: no name, no parameters, no class.
    PresenterLocator() = default;
    static PresenterLocator DefaultLocator() { return {}; }

    explicit PresenterLocator(std::string name);
    PresenterLocator(
        std::optional<PresenterType> type, std::optional<std::string> name, std::optional<ParameterMap> parameters);
    explicit PresenterLocator(PresenterType type, std::optional<ParameterMap> parameters = std::nullopt);

    template <class T> static PresenterLocator OfType(std::optional<ParameterMap> parameters = std::nullopt)
    {
        return PresenterLocator(PresenterType::Of<T>(), std::move(parameters));
    }

    // A locator out of a parameter value: a PresenterLocator, or a map (as built in the client
    // or read from the wire) with a text "name" and optionally a map of "parameters".
    static std::optional<PresenterLocator> TryConvert(const std::any& source);
};

} // namespace ostrel
