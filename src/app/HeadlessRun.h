#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

namespace ostrel {

struct HeadlessRunOptions {
    int64_t frames = 60;
    int framesPerSecond = 60;
    // Where the client's assets are read from; none runs on the built-in templates only.
    std::optional<std::filesystem::path> content;
    // Where the player's files are kept: settings, notifications, outbox, crash reports.
    std::filesystem::path data;
    // Called after every frame with the frames run and the frames asked for.
    std::function<void(int64_t done, int64_t total)> onFrame;
};

// Starts the client on the engine without a window, on virtual time: the first scene, whose
// activator starts the application on its root screen. Runs the frames and writes which root
// screen came up, and when.
int RunHeadless(const HeadlessRunOptions& options, std::ostream& out);

} // namespace ostrel
