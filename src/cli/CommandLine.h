#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// The command line of every program of the project, in one style: CLI11 options (any order,
// "--opt=value", a single-valued option given twice is an error), --help on standard output,
// --version, and every failure as one line "NAME: what is wrong" on standard error, where a
// fault of a file reads "NAME: FILE: what is wrong".
class CommandLine {
public:
    // Exit status of a usage error, of a fault raised by the program and of output that
    // cannot be written.
    static constexpr int Failure = 2;

    CommandLine(std::string name, std::string description);

    // Declare options and subcommands here before Run.
    CLI::App& App() { return _app; }

    // Parses the arguments and runs the program. The status is body's, 0 after --help or
    // --version, or Failure when the arguments are wrong, when body throws (its message
    // follows the name) or when standard output cannot take what was written to it. When
    // subcommands are declared, one of them must be given.
    int Run(int argc, const char* const* argv, const std::function<int()>& body);

    // The version the project's programs report.
    static std::string_view Version();

private:
    int Fail(std::string_view message) const;
    // Failure, with its line, when standard output lost anything written to it.
    int CheckOutput(int status) const;

    std::string _name;
    CLI::App _app;
};

} // namespace ostrel
