#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// What the application is and where it keeps its files.
class ApplicationInfo {
public:
    virtual ~ApplicationInfo() = default;

    // The package identifier, such as "com.example.game".
    virtual std::string Identifier() const = 0;
    virtual std::string Version() const = 0;
    // The folder of files that outlive the process.
    virtual std::filesystem::path PersistentDataPath() const = 0;

    // Throws std::logic_error until one is installed.
    static std::shared_ptr<ApplicationInfo> Current();
    static std::shared_ptr<ApplicationInfo> Install(std::shared_ptr<ApplicationInfo> info);
};

// Fixed answers: the application's own, given once at start, or a test's.
class FixedApplicationInfo final : public ApplicationInfo {
public:
    FixedApplicationInfo(std::string identifier, std::string version, std::filesystem::path persistentDataPath)
        : _identifier(std::move(identifier)),
          _version(std::move(version)),
          _persistentDataPath(std::move(persistentDataPath))
    {
    }

    std::string Identifier() const override { return _identifier; }
    std::string Version() const override { return _version; }
    std::filesystem::path PersistentDataPath() const override { return _persistentDataPath; }

private:
    std::string _identifier;
    std::string _version;
    std::filesystem::path _persistentDataPath;
};

} // namespace engine
