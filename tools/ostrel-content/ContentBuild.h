#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace ostrel::content {

struct BuildReport {
    size_t outputs = 0; // files the content is made of
    size_t written = 0; // of those, made anew because their sources changed
    size_t removed = 0; // files of an earlier build that nothing makes any more
};

// Builds the directory the client loads its content from out of the sources under
// `content`: master/ (rows), scenario/ (one sheet per story), art/, sound/ and texts/.
// Every output lies at its asset address plus the extension of its kind:
//   Master/MasterData_1_0.bytes, Master/Scenario/<story id>.bytes, <picture address>.png,
//   Bgm/<path>.wav, Se/<path>.wav, Texts/Server.json, Texts/Help.html, Texts/Survey.json.
// All sources are read and checked first; a fault throws ContentError before anything is
// written. Outputs whose sources and maker are unchanged since the last build are left alone
// (the directory keeps a manifest of what made each file), and each file is replaced whole.
class ContentBuild {
public:
    static constexpr const char* ManifestName = ".ostrel-content.json";

    // `maker` stands for the program that draws and renders (its own bytes): a new maker
    // rebuilds everything. `progress` hears of each file made.
    static BuildReport Run(const std::filesystem::path& content, const std::filesystem::path& output,
        const std::string& maker, const std::function<void(size_t done, size_t total)>& progress = {});
};

} // namespace ostrel::content
