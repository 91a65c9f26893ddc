#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

// Small key-value settings that outlive the process: strings, 32-bit integers and floats.
// A key holds one value of one type; reading it as another type gives the default.
// Changes are kept in memory until Save.
class PreferenceStore {
public:
    using Value = std::variant<std::string, int32_t, float>;

    virtual ~PreferenceStore() = default;

    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetString(const std::string& key, std::string value);
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    void SetInt(const std::string& key, int32_t value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Makes the current values durable. Throws when they could not be written.
    virtual void Save() = 0;

    const std::map<std::string, Value>& Values() const { return _values; }

    // The process-wide store; throws std::logic_error until one is installed. Shared, so that
    // an install on another thread leaves the caller's store alive. Any thread (the store's
    // values themselves are the main thread's).
    static std::shared_ptr<PreferenceStore> Current();
    // Installs a store and returns the previous one, so a test can put it back. Any thread.
    static std::shared_ptr<PreferenceStore> Install(std::shared_ptr<PreferenceStore> store);

protected:
    PreferenceStore() = default;
    void ReplaceValues(std::map<std::string, Value> values) { _values = std::move(values); }

private:
    template <class T> T Get(const std::string& key, T defaultValue) const;

    std::map<std::string, Value> _values;
};

} // namespace engine
