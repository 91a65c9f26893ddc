/*
 * Builds locators from a name, from a class, or from a loosely typed parameter value. TryConvert
 * brings client-built and wire maps to one ParameterMap form, then reads the name and the nested
 * parameters from it. A value without a usable name gives no locator rather than an exception.
 */
#include "framework/PresenterLocator.h"

#include "framework/ParameterConversion.h"
#include "framework/PresenterRegistry.h"

#include "engine/serial/Any.h"

namespace ostrel {
namespace {

using engine::serial::Any;

std::optional<std::string> NameIn(const ParameterMap& map)
{
    auto found = map.find("name");
    if (found == map.end())
        return std::nullopt;
    return ParameterText(found->second);
}

// The entries with text keys of a map value, or nothing when the value is no map.
std::optional<ParameterMap> TextKeyedEntries(const std::any& value)
{
    if (const auto* map = std::any_cast<ParameterMap>(&value))
        return *map;
    const auto* wire = std::any_cast<Any>(&value);
    if (!wire || !wire->TryGetMap())
        return std::nullopt;
    ParameterMap entries;
    // Entries whose key is not text are skipped, and a repeated key keeps its last value. Nil
    // becomes an empty std::any, the form a ParameterMap uses for none.
    for (const auto& [key, entry] : *wire->TryGetMap())
        if (auto text = key.TryGetString())
            entries.insert_or_assign(*text, entry.IsNil() ? std::any() : std::any(entry));
    return entries;
}

} // namespace

// The name is copied, not moved, into Name: Type is initialized last and still needs the argument
// for its lookup.
PresenterLocator::PresenterLocator(std::string name)
    : Name(name), Parameters(ParameterMap {}), Type(PresenterRegistry::Find(name))
{
}

PresenterLocator::PresenterLocator(
    std::optional<PresenterType> type, std::optional<std::string> name, std::optional<ParameterMap> parameters)
    : Name(std::move(name)), Parameters(parameters ? std::move(parameters) : ParameterMap {}), Type(type)
{
}

PresenterLocator::PresenterLocator(PresenterType type, std::optional<ParameterMap> parameters)
    : PresenterLocator(type, type.Name(), std::move(parameters))
{
}

std::optional<PresenterLocator> PresenterLocator::TryConvert(const std::any& source)
{
    if (const auto* locator = std::any_cast<PresenterLocator>(&source))
        return *locator;

    std::optional<ParameterMap> map = TextKeyedEntries(source);
    if (!map)
        return std::nullopt;
    std::optional<std::string> name = NameIn(*map);
    if (!name)
        return std::nullopt;
    // Whether a class was found for the name is not checked here; the activator refuses a locator
    // without one.
    PresenterLocator locator(*name);
    auto parameters = map->find("parameters");
    if (parameters == map->end())
        return locator;
    // A "parameters" value that is no map is ignored, leaving the empty map the constructor made.
    if (auto entries = TextKeyedEntries(parameters->second))
        locator.Parameters = std::move(*entries);
    return locator;
}

} // namespace ostrel
