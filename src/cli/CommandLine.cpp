/*
 * Wraps a CLI11 parser so that a program's outcome becomes an exit status and at most one error
 * line. Run parses, checks that a declared subcommand was chosen, then calls the body. Paths that
 * may have printed something end in CheckOutput, and faults end in Fail.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

namespace ostrel {

CommandLine::CommandLine(std::string name, std::string description)
    : _name(std::move(name)), _app(std::move(description), _name)
{
    _app.set_help_flag("-h,--help", "Print this help and exit");
    _app.set_version_flag("--version", _name + " " + std::string(Version()), "Print the version and exit");
}

int CommandLine::Run(int argc, const char* const* argv, const std::function<int()>& body)
{
    try {
        // CLI11 also reports --help and --version by throwing subclasses of ParseError, so their
        // handlers must come before the general one.
        _app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << _app.help();
        return CheckOutput(0);
    } catch (const CLI::CallForVersion&) {
        std::cout << _name << " " << Version() << "\n";
        return CheckOutput(0);
    } catch (const CLI::ParseError& error) {
        // An argument nothing takes is the fault to name first: an option missing after it
        // follows from it, most often.
        const std::vector<std::string> extras = _app.remaining(true);
        // With a required option absent and an unknown --oops given, the message names --oops.
        const bool missing = dynamic_cast<const CLI::RequiredError*>(&error) != nullptr;
        return Fail(
            std::string(missing && !extras.empty() ? CLI::ExtrasError(extras).what() : error.what()) + " (see --help)");
    }
    // The accept-all filter lists the declared subcommands; the call without a filter lists those
    // found in the arguments.
    const std::vector<CLI::App*> commands = _app.get_subcommands([](CLI::App*) { return true; });
    if (!commands.empty() && _app.get_subcommands().empty()) {
        std::string names;
        for (const CLI::App* command : commands) {
            names += (names.empty() ? "" : ", ") + command->get_name();
        }
        return Fail("a command is needed: " + names + " (see --help)");
    }
    int status = 0;
    try {
        status = body();
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return CheckOutput(status);
}

std::string_view CommandLine::Version()
{
    return OSTREL_VERSION;
}

int CommandLine::Fail(std::string_view message) const
{
    std::string line = _name + ": " + std::string(message);
    // One fault, one line, whatever the message held.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::cerr << line << std::endl;
    return Failure;
}

int CommandLine::CheckOutput(int status) const
{
    // Cleared so that a cause read below comes from these flushes. It stays 0 when the stream had
    // already failed earlier, and the message then gives no cause.
    errno = 0;
    std::cout.flush();
    // The C++ stream is flushed first, because its text may pass through stdout's own buffer.
    const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout;
    if (!lost) {
        return status;
    }
    const int cause = errno;
    return Fail("standard output: cannot write" + (cause != 0 ? ": " + std::generic_category().message(cause) : ""));
}

} // namespace ostrel
