#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ostrel {

// How far a long piece of work is, on one line of standard error when it is a terminal: drawn
// once the work has run for half a second, redrawn at most ten times a second, and cleared
// when the line goes away. Standard error that is a pipe or a file gets nothing.
class ProgressLine {
public:
    // The label comes before the count, as in "ostrel: frame" for "ostrel: frame 12 of 100".
    explicit ProgressLine(std::string label);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();

    void Show(uint64_t done, uint64_t total);

private:
    std::string _label;
    bool _terminal;
    bool _shown = false;
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _last;
};

} // namespace ostrel
