/*
 * Starts a program in a chosen directory, waits for it and hands back its status and output as a
 * ToolResult. RunTool sends the child's two output streams to files and reads them after the child
 * ends, so a large output cannot block the child on a full pipe. ToolTest wraps this for test
 * fixtures: SetUp makes the directory, the helpers resolve names inside it, and TearDown deletes
 * it with its contents. A fixture that overrides SetUp has to call the base one before using them.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ostrel::testing {

// What a finished program gave back.
struct ToolResult {
    int exit = -1; // the exit status, or 128 and the signal that ended it
    std::string out;
    std::string err;
};

// Runs the command in the directory and waits for it. Standard output goes to stdoutPath
// when one is given (such as /dev/full), else it is captured.
inline ToolResult RunTool(const std::vector<std::string>& command, const std::filesystem::path& directory,
    const std::filesystem::path& stdoutPath = {})
{
    const std::filesystem::path outPath = directory / ".stdout";
    const std::filesystem::path errPath = directory / ".stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before the chdir below, so a relative stdoutPath refers to the caller's working
        // directory, not the child's.
        const std::filesystem::path& target = stdoutPath.empty() ? outPath : stdoutPath;
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit ends the child without running the test process's exit handlers or flushing its
        // copied buffers.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        // execv needs a null pointer at the end. It does not search PATH, so the first argument
        // must be a path to the program.
        arguments.push_back(nullptr);
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    auto read = [](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
    ToolResult result;
    // A child killed by signal 9 gives 137.
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = stdoutPath.empty() ? read(outPath) : "";
    result.err = read(errPath);
    // Removed so that the directory holds only what the test and the program put there. With a
    // stdoutPath there is no such file, and remove then just returns false.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

// A fresh directory per test, where the programs run.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/ostrel-tool-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _directory = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(_directory); }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(_directory / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(_directory / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(_directory / name); }
    ToolResult Run(const std::vector<std::string>& command, const std::filesystem::path& stdoutPath = {}) const
    {
        return RunTool(command, _directory, stdoutPath);
    }

    std::filesystem::path _directory;
};

} // namespace ostrel::testing
