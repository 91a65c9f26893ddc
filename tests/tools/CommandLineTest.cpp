// Every program of the project answers its command line alike: --help and --version on
// standard output, one line "NAME: what is wrong" and exit status 2 on any failure, output
// that cannot be written included.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

namespace ostrel::testing {
namespace {

// The name is what the program calls itself in its messages; the path, set when the tests are
// built, is where it is run from.
struct Program {
    const char* name;
    const char* path;
};

const std::vector<Program>& Programs()
{
    static const std::vector<Program> programs = {
        {"ostrel-master", OSTREL_MASTER_TOOL},
        {"ostrel-scenario", OSTREL_SCENARIO_TOOL},
        {"ostrel-script", OSTREL_SCRIPT_TOOL},
        {"devserver", OSTREL_DEVSERVER},
        {"ostrel", OSTREL_APP},
    };
    return programs;
}

// An unknown name is recorded as a failure and gives an empty path, so a misspelt name in a test
// shows up under that name.
std::string ProgramPath(const std::string& name)
{
    for (const Program& program : Programs())
        if (program.name == name)
            return program.path;
    ADD_FAILURE() << "no program " << name;
    return "";
}

// What follows "NAME: " when standard output is /dev/full, a device on which every write fails for
// lack of space.
const std::string NoSpace = "standard output: cannot write: No space left on device\n";

// ToolTest is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second test base.
class StandardOptions : public ToolTest, public ::testing::WithParamInterface<Program> { };

TEST_P(StandardOptions, HelpVersionAndFailuresTakeOneForm)
{
    const Program& program = GetParam();
    const std::string name = program.name;

    ToolResult help = Run({program.path, "--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_NE(help.out.find("Usage: " + name), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    ToolResult version = Run({program.path, "--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, name + " " + OSTREL_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    // Even a short text must be flushed and the result checked before the program exits. Otherwise
    // the error would be lost in the buffer and the exit status would be 0.
    for (const char* option : {"--help", "--version"}) {
        ToolResult full = Run({program.path, option}, "/dev/full");
        EXPECT_EQ(full.exit, 2) << option;
        EXPECT_EQ(full.err, name + ": " + NoSpace) << option;
    }

    ToolResult unknown = Run({program.path, "--no-such-option"});
    EXPECT_EQ(unknown.exit, 2);
    // The match covers the whole of standard error, and [^\n]* cannot cross a line end, so a
    // second line of output fails the test.
    EXPECT_TRUE(std::regex_match(unknown.err, std::regex(name + ": [^\n]*--no-such-option[^\n]*\n"))) << unknown.err;
    EXPECT_EQ(unknown.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StandardOptions, ::testing::ValuesIn(Programs()), [](const ::testing::TestParamInfo<Program>& info) {
        std::string name = info.param.name;
        // Test names may not contain a hyphen: "ostrel-master" becomes "ostrelmaster".
        std::erase(name, '-');
        return name;
    });

class CommandLineTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // Story 7 names the sheet "sheet", which is also the stem of sheet.csv. That lets import
        // find the story's id without an --id option.
        Write("rows.json", R"({"story": [{"Id": 7, "SheetName": "sheet"}], "se": []})");
        Write("sheet.csv", "speaker,message\nユウ,hello\n");
        Write("script.txt", "ユウ「おはよう」\n");
        // The order matters: the import below reads the master.bytes made here. A failed assertion
        // in SetUp keeps the test body from running on missing files.
        ASSERT_EQ(Run({ProgramPath("ostrel-master"), "build", "rows.json", "-o", "master.bytes"}).exit, 0);
        ASSERT_EQ(Run({ProgramPath("ostrel-scenario"), "import", "sheet.csv", "--master", "master.bytes", "-o",
                          "story.bytes"})
                      .exit,
            0);
    }
};

// Each case's standard error, whole; "..." stands for any text within the line.
struct FailureCase {
    const char* program;
    std::vector<std::string> arguments;
    // Without the leading "NAME: " and the final line feed, which are added when the pattern is
    // put together.
    std::string error;
};

TEST_F(CommandLineTest, FailuresAreOneLineNamingTheFileAndTheFault)
{
    const std::string absent = "cannot open: No such file or directory";
    // Two near cases differ on purpose: "bgm" is a known table that this file lacks, "bgn" is no
    // table at all. A repeated option is refused however it is spelt, and -o is reported under its
    // long name, --output.
    const std::vector<FailureCase> cases = {
        {"ostrel-master", {"build", "absent.json", "-o", "out.bytes"}, "absent.json: " + absent},
        {"ostrel-master", {"dump", "absent.bytes"}, "absent.bytes: " + absent},
        {"ostrel-master", {"validate", "absent.bytes"}, "absent.bytes: " + absent},
        {"ostrel-master", {"dump", "rows.json"}, "rows.json: ..."},
        {"ostrel-master", {"dump", "master.bytes", "--table", "bgm"}, "master.bytes: the file holds no table \"bgm\""},
        {"ostrel-master", {"dump", "master.bytes", "--table", "bgn"}, "--table bgn: no table has that name"},
        {"ostrel-scenario", {"import", "absent.csv", "--master", "master.bytes", "-o", "out.bytes"},
            "absent.csv: " + absent},
        {"ostrel-scenario", {"import", "sheet.csv", "--master", "absent.bytes", "-o", "out.bytes"},
            "absent.bytes: " + absent},
        {"ostrel-scenario", {"dump", "absent.bytes"}, "absent.bytes: " + absent},
        // Not the game's own message for a missing script.
        {"ostrel-script", {"absent.txt"}, "absent.txt: " + absent},
        {"devserver", {"--master", "absent.bytes", "--db", "game.db"}, "absent.bytes: " + absent},
        // The command line itself.
        {"ostrel-master", {}, "a command is needed: build, dump, validate (see --help)"},
        {"ostrel-scenario", {"export"}, "...export (see --help)"},
        {"ostrel-master", {"build", "rows.json", "-o", "out.bytes", "-o", "other.bytes"}, "--output: ..."},
        {"ostrel-master", {"build", "rows.json", "--output=out.bytes", "-o", "other.bytes"}, "--output: ..."},
        {"ostrel-scenario",
            {"import", "sheet.csv", "--master", "master.bytes", "-o", "out.bytes", "--id", "1", "--id=2"}, "--id: ..."},
        {"ostrel-scenario", {"import", "sheet.csv", "--master", "master.bytes", "-o", "out.bytes", "--id", "x1"},
            "...--id = x1 (see --help)"},
        {"ostrel-scenario", {"import", "sheet.csv", "-o", "out.bytes"}, "--master is required (see --help)"},
        {"ostrel-script", {"script.txt", "script.txt"}, "...script.txt (see --help)"},
        {"devserver", {"--master", "master.bytes", "--db", "game.db", "--port", "1", "--port", "2"}, "--port: ..."},
        {"ostrel", {"--settings", "absent.json"}, "absent.json: " + absent},
        {"ostrel", {"--frames", "-1"}, "--frames: ..."},
        {"ostrel", {"--frames", "1", "--frames=2"}, "--frames: ..."},
    };
    for (const FailureCase& c : cases) {
        std::vector<std::string> command = {ProgramPath(c.program)};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ToolResult result = Run(command);
        // The raw replacement puts a backslash before each special character, $& being the
        // character matched. "--port: ..." becomes "--port: \.\.\." here, and the next step turns
        // the three escaped dots into "any text within the line".
        std::string pattern = std::regex_replace(
            c.error, std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)"); // the expected text, literally
        pattern = std::regex_replace(pattern, std::regex(R"(\\\.\\\.\\\.)"), "[^\n]*");
        EXPECT_EQ(result.exit, 2) << c.program << " " << ::testing::PrintToString(c.arguments);
        EXPECT_TRUE(std::regex_match(result.err, std::regex(std::string(c.program) + ": " + pattern + "\n")))
            << ::testing::PrintToString(c.arguments) << " gave: " << result.err;
        // The cases share one folder, so an output file left by a failing command would also fail
        // the cases after it.
        EXPECT_FALSE(Exists("out.bytes")) << ::testing::PrintToString(c.arguments);
    }
}

TEST_F(CommandLineTest, OptionsComeInAnyOrderAndTakeTheirValueAfterAnEqualsSign)
{
    const std::vector<std::vector<std::string>> commands = {
        {ProgramPath("ostrel-master"), "build", "-o", "a.bytes", "rows.json"},
        {ProgramPath("ostrel-master"), "build", "--output=b.bytes", "rows.json"},
        {ProgramPath("ostrel-scenario"), "import", "--id=7", "-o", "c.bytes", "--master=master.bytes", "sheet.csv"},
        {ProgramPath("ostrel-scenario"), "import", "-o", "d.bytes", "sheet.csv", "--master", "master.bytes"},
    };
    for (const auto& command : commands)
        EXPECT_EQ(Run(command).exit, 0) << ::testing::PrintToString(command);
    // Equal bytes show that the spelling and order of options make no difference. The commands for
    // c.bytes and d.bytes also show that giving --id=7 and leaving it out lead to the same story.
    EXPECT_EQ(Read("a.bytes"), Read("b.bytes"));
    EXPECT_EQ(Read("c.bytes"), Read("story.bytes"));
    EXPECT_EQ(Read("d.bytes"), Read("story.bytes"));
}

TEST_F(CommandLineTest, OutputThatCannotBeWrittenIsAFailure)
{
    const std::vector<std::vector<std::string>> commands = {
        {"ostrel-master", "dump", "master.bytes"},
        {"ostrel-master", "validate", "master.bytes"},
        {"ostrel-scenario", "dump", "story.bytes"},
        {"ostrel-script", "script.txt"},
        {"ostrel", "--frames", "1", "--settings", OSTREL_SETTINGS},
    };
    for (const auto& command : commands) {
        // The copy gets the path to run, while the original keeps the plain name that the error
        // message begins with.
        std::vector<std::string> line = command;
        line[0] = ProgramPath(command[0]);
        // Succeeding first with ordinary output shows that the failure below comes from the full
        // device and not from the command.
        EXPECT_EQ(Run(line).exit, 0) << ::testing::PrintToString(command);
        const ToolResult full = Run(line, "/dev/full");
        EXPECT_EQ(full.exit, 2) << ::testing::PrintToString(command);
        EXPECT_EQ(full.err, command[0] + ": " + NoSpace);
    }
}

// A run of many frames says how far it is on a terminal, so that a count typed wrong shows.
TEST_F(CommandLineTest, ALongRunShowsHowFarItIsOnATerminal)
{
    // The two ends of a pseudo-terminal: what the child writes to device, which it sees as a
    // terminal, is read here from terminal.
    int terminal = -1;
    int device = -1;
    ASSERT_EQ(::openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
    const pid_t child = ::fork();
    // After the fork the child just redirects its output and becomes the program. If that fails,
    // _exit leaves without running the test process's own exit handlers.
    if (child == 0) {
        // Standard output is discarded, so what arrives on the terminal is standard error alone.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(device, STDERR_FILENO);
        ::execl(OSTREL_APP, OSTREL_APP, "--frames", "4294967296", "--settings", OSTREL_SETTINGS, nullptr);
        ::_exit(127);
    }
    ::close(device);
    std::string shown;
    // The frame count is 2 to the power of 32, far too long to wait for, so the loop stops at the
    // first progress text or after 30 seconds and the child is then killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The pattern begins with a carriage return: the progress text goes back to the start of its
    // line.
    const std::regex progress(R"(\rostrel: frame [0-9]+ of 4294967296)");
    while (!std::regex_search(shown, progress) && std::chrono::steady_clock::now() < deadline) {
        pollfd wait {terminal, POLLIN, 0};
        char buffer[256];
        // Waiting at most 100 ms at a time keeps the deadline in force even when nothing arrives.
        if (::poll(&wait, 1, 100) == 1) {
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            // The parent has closed its copy of device, so once the child ends nothing holds that
            // side open and the read stops giving data. This ends the loop early if the program
            // quits.
            if (got <= 0)
                break;
            // Text is collected across reads because one progress message may arrive in two
            // pieces.
            shown.append(buffer, static_cast<size_t>(got));
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(terminal);
    // Checked after the child has been killed and waited for, so a failure leaves no process
    // behind.
    EXPECT_TRUE(std::regex_search(shown, progress)) << shown;
}

} // namespace
} // namespace ostrel::testing
