#pragma once

#include <cstdint>
#include <iosfwd>

namespace ostrel {

struct HeadlessRunOptions {
    int64_t frames = 60;
    int framesPerSecond = 60;
};

// Runs the engine without a window on virtual time and writes a summary of what ran.
int RunHeadless(const HeadlessRunOptions& options, std::ostream& out);

} // namespace ostrel
