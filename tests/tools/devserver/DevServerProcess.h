/*
 * Forks the devserver binary with its standard output on a pipe and turns the first line it prints
 * into the port that tests connect to. The constructor returns only after that line has arrived
 * and parsed, so the server is already listening when a test gets the object. The child ends
 * through Stop, called by a test that wants the exit status or else by the destructor.
 */
#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ostrel::testing {

// The devserver executable running as a child process for a test, on a free loopback port.
class DevServerProcess {
public:
    DevServerProcess(
        const std::filesystem::path& master, const std::filesystem::path& database, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments {
            DEVSERVER_PATH, "--port", "0", "--master", master.string(), "--db", database.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The pointers refer to the strings in arguments, so that vector must not change from here
        // until execv.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int output[2];
        if (::pipe(output) != 0)
            throw std::runtime_error("no pipe");
        _pid = ::fork();
        if (_pid == 0) {
            // A test that dies takes its server with it.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            ::execv(DEVSERVER_PATH, argv.data());
            ::_exit(127);
        }
        ::close(output[1]);
        if (_pid < 0)
            throw std::runtime_error("the devserver could not be started");
        _output = output[0];
        _firstLine = ReadLine();
        const std::string prefix = "listening on 127.0.0.1:";
        if (_firstLine.rfind(prefix, 0) != 0)
            throw std::runtime_error("the devserver said \"" + _firstLine + "\" instead of where it listens");
        _port = std::stoi(_firstLine.substr(prefix.size()));
    }

    ~DevServerProcess()
    {
        // Stop resets _pid to -1, and kill with -1 would signal every process it may reach, so a
        // stopped server is skipped.
        if (_pid > 0)
            Stop();
        if (_output >= 0)
            ::close(_output);
    }

    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    int Port() const { return _port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    const std::string& FirstLine() const { return _firstLine; }

    // SIGTERM, then the exit status (or -1 when it did not exit normally).
    int Stop()
    {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string ReadLine()
    {
        std::string line;
        for (;;) {
            pollfd ready {_output, POLLIN, 0};
            if (::poll(&ready, 1, 30000) <= 0)
                throw std::runtime_error("the devserver said nothing");
            char c = 0;
            // Reading single bytes leaves later output in the pipe. End of file ends the line like
            // a newline does, and the 30 seconds apply to each byte.
            if (::read(_output, &c, 1) != 1 || c == '\n')
                return line;
            line.push_back(c);
        }
    }

    pid_t _pid = -1;
    int _output = -1;
    int _port = 0;
    std::string _firstLine;
};

} // namespace ostrel::testing
