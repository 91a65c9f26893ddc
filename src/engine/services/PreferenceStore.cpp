/*
 * Keeps typed values in one map and the installed store in a global pointer. Setters change only
 * the map, and the getters share Get, which never converts between types. The mutex guards the
 * pointer alone, not the values of the store it points to.
 */
#include "engine/services/PreferenceStore.h"

#include <mutex>
#include <stdexcept>

namespace engine {

namespace {

std::mutex g_installMutex;
std::shared_ptr<PreferenceStore> g_current;

} // namespace

template <class T> T PreferenceStore::Get(const std::string& key, T defaultValue) const
{
    auto found = _values.find(key);
    if (found == _values.end())
        return defaultValue;
    // A key set to the integer 5 and read as a float gives the default, not 5.0.
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    return Get<std::string>(key, defaultValue);
}

void PreferenceStore::SetString(const std::string& key, std::string value)
{
    // Replaces an earlier value under this key even if it had another type.
    _values[key] = std::move(value);
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const
{
    return Get<int32_t>(key, defaultValue);
}

void PreferenceStore::SetInt(const std::string& key, int32_t value)
{
    _values[key] = value;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const
{
    return Get<float>(key, defaultValue);
}

void PreferenceStore::SetFloat(const std::string& key, float value)
{
    _values[key] = value;
}

bool PreferenceStore::HasKey(const std::string& key) const
{
    return _values.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key)
{
    _values.erase(key);
}

void PreferenceStore::DeleteAll()
{
    _values.clear();
}

std::shared_ptr<PreferenceStore> PreferenceStore::Current()
{
    std::lock_guard lock(g_installMutex);
    if (!g_current)
        throw std::logic_error("no preference store is installed");
    return g_current;
}

std::shared_ptr<PreferenceStore> PreferenceStore::Install(std::shared_ptr<PreferenceStore> store)
{
    std::lock_guard lock(g_installMutex);
    // After the swap, store holds the previous one, or null at the first install. Installing null
    // leaves Current throwing again.
    std::swap(g_current, store);
    return store;
}

} // namespace engine
