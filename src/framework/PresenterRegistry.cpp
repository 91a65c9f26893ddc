/*
 * Keeps one process-wide table from qualified class names to presenter handles, filled first and
 * then frozen. The map has no lock, so every Register call must be over before other threads start
 * calling Find; Seal marks that point, and new names are refused after it.
 */
#include "framework/PresenterRegistry.h"

#include <atomic>
#include <map>
#include <stdexcept>

namespace ostrel {
namespace {

struct Entries {
    std::map<std::string, PresenterType, std::less<>> byName;
    std::atomic<bool> sealed {false};
};

Entries& TheEntries()
{
    // Built on the first call, so a registration made during static initialisation finds the table
    // ready.
    static Entries entries;
    return entries;
}

} // namespace

void PresenterRegistry::Register(PresenterType type)
{
    Entries& entries = TheEntries();
    std::string qualified = std::string(Namespace) + type.Name();
    auto found = entries.byName.find(qualified);
    if (found != entries.byName.end()) {
        if (found->second == type)
            return;
        throw std::logic_error("another presenter class is already registered as " + qualified);
    }
    // Tested after the lookup, so repeating a known registration returns quietly even when sealed.
    if (entries.sealed.load(std::memory_order_acquire))
        throw std::logic_error(
            "the presenter registry is read-only once the application has started (registering " + qualified + ")");
    entries.byName.emplace(qualified, type);
}

std::optional<PresenterType> PresenterRegistry::Find(std::string_view simpleName)
{
    Entries& entries = TheEntries();
    std::string qualified = std::string(Namespace) + std::string(simpleName);
    auto found = entries.byName.find(qualified);
    if (found == entries.byName.end())
        return std::nullopt;
    return found->second;
}

void PresenterRegistry::Seal()
{
    TheEntries().sealed.store(true, std::memory_order_release);
}

bool PresenterRegistry::IsSealed()
{
    return TheEntries().sealed.load(std::memory_order_acquire);
}

} // namespace ostrel
