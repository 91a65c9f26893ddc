#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel {

// A settings file or flag that cannot be used; the message is one line naming the file (or
// the command line) and the key at fault.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The build's keys and URLs: read once at start from settings/ostrel.json, which must hold
// every key below and nothing else; a command-line flag per key may override the file.
class BuildSettings {
public:
    struct Key {
        std::string_view name;
        std::string_view meaning;
        // What a valid value looks like, for messages; empty when any text goes.
        std::string_view expected;
        bool (*valid)(std::string_view value);
    };

    // Every setting of the build, in the order the file lists them.
    static std::span<const Key> Keys();

    static BuildSettings Load(const std::filesystem::path& file);
    // The text of a settings file; source names it in messages.
    static BuildSettings Parse(std::string_view json, const std::string& source);

    // A flag's value replaces the file's; an unknown key or an invalid value throws.
    void Override(std::string_view key, std::string_view value);

    // The value of a key from Keys(); another name is a programming error (std::logic_error).
    const std::string& Get(std::string_view key) const;

    // The settings the client runs with; std::logic_error until some are installed.
    static std::shared_ptr<const BuildSettings> Current();
    // Installs settings and returns the previous ones, so a test can put them back.
    static std::shared_ptr<const BuildSettings> Install(std::shared_ptr<const BuildSettings> settings);

private:
    BuildSettings() = default;
    static const Key* Find(std::string_view name);

    std::map<std::string, std::string, std::less<>> _values;
};

} // namespace ostrel
