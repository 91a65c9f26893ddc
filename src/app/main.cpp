/*
 * Turns the command line into HeadlessRunOptions and starts the run. CLI11 writes parsed values
 * into the locals declared here, and the lambda reads them only after parsing has succeeded.
 * Settings are loaded, overridden by flags and installed before the client starts.
 */
#include "app/HeadlessRun.h"

#include "cli/CommandLine.h"
#include "cli/ProgressLine.h"
#include "framework/BuildSettings.h"

#include "engine/services/FilePreferenceStore.h"

#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    ostrel::CommandLine line("ostrel",
        "The Ostrel client, headless: starts on its first root screen, runs the frames asked for on virtual time "
        "and says which screen is up.");
    CLI::App& app = line.App();
    ostrel::HeadlessRunOptions options;
    std::string settingsFile = "settings/ostrel.json";
    std::string content;
    std::string data = engine::FilePreferenceStore::DefaultDirectory().string();
    app.add_option("--frames", options.frames, "Frames to run (default 60); a long run shows how far it is")
        ->check(CLI::Range(int64_t {0}, std::numeric_limits<int64_t>::max()));
    CLI::Option* contentOption = app.add_option("--content", content, "Read the client's assets from this folder");
    app.add_option("--data", data, "Keep the player's files in this folder (default " + data + ")");
    app.add_option("--settings", settingsFile, "The build settings (default settings/ostrel.json)");
    // One flag per build setting, taking the place of the file's value.
    std::map<std::string, std::pair<std::string, CLI::Option*>> flags;
    for (const auto& key : ostrel::BuildSettings::Keys()) {
        // CLI11 keeps a reference to value, so it needs a stable address; a std::map does not move
        // its entries when more are added.
        auto& [value, option] = flags[std::string(key.name)];
        option = app.add_option("--" + std::string(key.name), value, std::string(key.meaning))->group("Build settings");
    }

    return line.Run(argc, argv, [&] {
        auto settings = std::make_shared<ostrel::BuildSettings>(ostrel::BuildSettings::Load(settingsFile));
        for (const auto& [name, flag] : flags) {
            // True only when the flag was given; otherwise the file's value stands.
            if (*flag.second) {
                settings->Override(name, flag.first);
            }
        }
        ostrel::BuildSettings::Install(std::move(settings));
        if (*contentOption) {
            if (!std::filesystem::is_directory(content)) {
                // CommandLine::Run catches this and turns it into one error line and the Failure
                // status.
                throw std::runtime_error(content + ": no such content folder");
            }
            options.content = content;
        }
        options.data = data;
        // Lives until RunHeadless has returned, so the callback's reference to it holds for every
        // frame, and its destructor then clears the line.
        ostrel::ProgressLine progress("ostrel: frame");
        options.onFrame = [&](int64_t done, int64_t total) { progress.Show(done, total); };
        return ostrel::RunHeadless(options, std::cout);
    });
}
