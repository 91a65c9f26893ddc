/*
 * Draws a throttled progress count over itself on a terminal's standard error.
 */
#include "cli/ProgressLine.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace ostrel {

ProgressLine::ProgressLine(std::string label)
    : _label(std::move(label)), _terminal(::isatty(STDERR_FILENO) == 1), _start(std::chrono::steady_clock::now())
{
}

ProgressLine::~ProgressLine()
{
    if (_shown) {
        std::fputs("\r\033[K", stderr);
    }
}

void ProgressLine::Show(uint64_t done, uint64_t total)
{
    using namespace std::chrono_literals;
    if (!_terminal) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // _last means nothing until something has been drawn, hence the _shown test. A first draw at
    // 500 ms allows the next at 600 ms.
    if (now - _start < 500ms || (_shown && now - _last < 100ms)) {
        return;
    }
    // No newline, so the next draw starts over the same line.
    std::fprintf(stderr, "\r%s %llu of %llu", _label.c_str(), static_cast<unsigned long long>(done),
        static_cast<unsigned long long>(total));
    _shown = true;
    _last = now;
}

} // namespace ostrel
