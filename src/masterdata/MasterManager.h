#pragma once

#include "masterdata/database/MemoryDatabase.h"

#include "framework/BuildSettings.h"
#include "framework/IResourceLoader.h"

#include "engine/async/Task.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

// The one owner of the game's static content: loads the master-data asset into a
// MemoryDatabase and hands it to every screen. A load replaces the database; whoever holds
// the previous one keeps it intact.
class MasterManager {
public:
    static constexpr std::string_view MasterDataFileName = "MasterData";
    static constexpr std::string_view MasterDataExtension = ".bytes";
    // How long the remote form waits for the master-data server.
    static constexpr int RemoteTimeoutSec = 180;

    // Created on first use, never replaced; a ScopedInstance stands in for it while alive.
    static MasterManager& Instance();

    // For tests: while alive, Instance() is a fresh manager of its own, so no test sees the
    // data another one loaded; the previous instance is back when it ends. Scopes nest.
    class ScopedInstance;

    // Tests and tools may hold their own manager; the client uses Instance().
    explicit MasterManager(std::shared_ptr<IResourceLoader> resourceLoader = nullptr)
        : _resourceLoader(std::move(resourceLoader))
    {
    }

    // The loader every load goes through; without one, the started application's.
    void SetResourceLoader(std::shared_ptr<IResourceLoader> resourceLoader)
    {
        _resourceLoader = std::move(resourceLoader);
    }

    // Null until the first load has completed.
    const std::shared_ptr<const MemoryDatabase>& Database() const { return _database; }

    const std::optional<std::string>& DataVersion() const { return _dataVersion; }
    void SetDataVersion(std::optional<std::string> dataVersion) { _dataVersion = std::move(dataVersion); }

    // Loads "Master/MasterData_<version>" through the resource loader. Completes with true;
    // any failure (no loader at all included) faults the task and keeps the previous database.
    engine::Task<bool> LoadAsync(std::string dataVersion);

    // The serializer configuration of MessagePackResolverInitializer; never throws.
    static void RegisterMessagePackResolver();

    static std::string GetLocalMasterDataFileName(std::string_view dataVersion);
    // Where the master-data file lies among the project's asset sources, under the current
    // directory as the application's data folder.
    static std::string GetLocalMasterDataPath(std::string_view dataVersion);
    // The download address of the remote form: the build's BaseMasterDataURI, the version
    // and the extension.
    static std::string GetRemoteMasterDataPath(const BuildSettings& settings, std::string_view dataVersion);
    static std::string GetRemoteMasterDataPath(std::string_view dataVersion);
    // The base address of the remote form's download, from the build settings.
    static std::string BaseMasterDataURI();
    // Where the sheets of the master data lie beside the project, under the current directory
    // as the application's data folder.
    static std::string CsvMasterDataDirectory();

    // The remote form: downloads the master data of that version, builds the database from it
    // and keeps the file at localPath. Completes with false when the download failed (the
    // database unchanged); bytes that are no master data fault the task.
    engine::Task<bool> LoadMasterDataFromRemote(std::string localPath, std::string dataVersion);
    // Writes the downloaded bytes themselves to the file, replacing it atomically, so that
    // they can be read back.
    static void SaveMasterData(std::span<const uint8_t> data, const std::string& path);

private:
    engine::Task<bool> LoadMasterDataFromLocal(std::string fileName);

    std::shared_ptr<IResourceLoader> _resourceLoader;
    std::shared_ptr<const MemoryDatabase> _database;
    std::optional<std::string> _dataVersion;
};

class MasterManager::ScopedInstance {
public:
    ScopedInstance();
    ~ScopedInstance();
    ScopedInstance(const ScopedInstance&) = delete;
    ScopedInstance& operator=(const ScopedInstance&) = delete;

private:
    MasterManager _manager;
    MasterManager* _previous;
};

} // namespace ostrel
