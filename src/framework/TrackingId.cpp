#include "framework/TrackingId.h"

#include "engine/serial/Guid.h"
#include "engine/services/PreferenceStore.h"

#include <variant>

namespace ostrel {

std::string TrackingId::Get(engine::PreferenceStore& store)
{
    const std::string key(PreferenceKey);
    // A value of another type under the key is no id.
    if (auto stored = store.Values().find(key);
        stored != store.Values().end() && std::holds_alternative<std::string>(stored->second))
        return std::get<std::string>(stored->second);
    std::string id = engine::serial::Guid::NewGuid();
    store.SetString(key, id);
    store.Save();
    return id;
}

} // namespace ostrel
