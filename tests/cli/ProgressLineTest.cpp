// The progress line shows on a terminal only, from half a second on, at most ten times a
// second, and leaves the terminal's line clean.
#include "cli/ProgressLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Standard error goes to a terminal (a pseudo-terminal) or a pipe while the object lives;
// Taken() gives what reached it.
class StandardErrorTo {
public:
    enum class Kind { Terminal, Pipe };

    explicit StandardErrorTo(Kind kind)
    {
        int ends[2];
        if (kind == Kind::Terminal) {
            EXPECT_EQ(::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr), 0);
        } else {
            EXPECT_EQ(::pipe(ends), 0);
        }
        _reader = ends[0];
        _writer = ends[1];
        ::fcntl(_reader, F_SETFL, O_NONBLOCK);
        _saved = ::dup(STDERR_FILENO);
        ::dup2(_writer, STDERR_FILENO);
    }
    ~StandardErrorTo()
    {
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
        ::close(_writer);
        ::close(_reader);
    }

    std::string Taken()
    {
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = ::read(_reader, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        return text;
    }

private:
    int _reader = -1;
    int _writer = -1;
    int _saved = -1;
};

TEST(ProgressLine, ShowsOnATerminalAfterHalfASecondAndClearsItsLine)
{
    StandardErrorTo terminal(StandardErrorTo::Kind::Terminal);
    {
        ProgressLine progress("tool: step");
        progress.Show(1, 10);
        EXPECT_EQ(terminal.Taken(), "") << "a short piece of work shows nothing";
        std::this_thread::sleep_for(600ms);
        progress.Show(2, 10);
        EXPECT_EQ(terminal.Taken(), "\rtool: step 2 of 10");
        progress.Show(3, 10);
        EXPECT_EQ(terminal.Taken(), "") << "redrawn at most ten times a second";
        std::this_thread::sleep_for(150ms);
        progress.Show(4, 10);
        EXPECT_EQ(terminal.Taken(), "\rtool: step 4 of 10");
    }
    EXPECT_EQ(terminal.Taken(), "\r\033[K");
}

TEST(ProgressLine, APipeGetsNothing)
{
    StandardErrorTo pipe(StandardErrorTo::Kind::Pipe);
    {
        ProgressLine progress("tool: step");
        std::this_thread::sleep_for(600ms);
        progress.Show(2, 10);
    }
    EXPECT_EQ(pipe.Taken(), "");
}

} // namespace
} // namespace ostrel
