// The authoring tools write their outputs as the engine writes files: whole or not at all,
// with nothing left beside them, keeping the mode of the file they replace.
#include "engine/io/ReadWholeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class ToolFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ostrel-tools-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _root = pattern;
        _work = _root / "work";
        fs::create_directory(_work);
    }
    void TearDown() override { fs::remove_all(_root); }

    void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Read(const fs::path& path)
    {
        std::vector<uint8_t> bytes = ReadWholeFile(path, 256 << 20);
        return std::string(bytes.begin(), bytes.end());
    }
    std::set<std::string> Names()
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(_work))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Runs in the work directory with its output in a file outside it.
    pid_t Start(const std::vector<std::string>& command)
    {
        pid_t child = ::fork();
        if (child == 0) {
            int log = ::open((_root / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            if (::chdir(_work.c_str()) != 0)
                ::_exit(127);
            std::vector<char*> arguments;
            for (const std::string& argument : command)
                arguments.push_back(const_cast<char*>(argument.c_str()));
            arguments.push_back(nullptr);
            ::execv(arguments[0], arguments.data());
            ::_exit(127);
        }
        return child;
    }
    // The exit code, or 128 and the signal that ended it.
    static int Wait(pid_t child)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Run(const std::vector<std::string>& command) { return Wait(Start(command)); }

    // Whether the process holds a file of the work directory open for writing, other than the
    // output itself (a descriptor on that means the write is already in place); false once it
    // ended.
    bool IsWritingIntoWork(pid_t child)
    {
        const std::string output = (_work / "out.bytes").string();
        // Read as the process runs: any of it may vanish on the way.
        const std::string process = "/proc/" + std::to_string(child);
        std::error_code error;
        for (fs::directory_iterator entry(process + "/fdinfo", error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string fd = entry->path().filename().string();
            std::error_code linkError;
            std::string target = fs::read_symlink(process + "/fd/" + fd, linkError);
            if (linkError || !target.starts_with(_work.string() + "/") || target == output)
                continue;
            std::ifstream info(entry->path());
            std::string key, flags;
            while (info >> key >> flags && key != "flags:") { }
            if (key == "flags:" && (std::strtol(flags.c_str(), nullptr, 8) & O_ACCMODE) != O_RDONLY)
                return true;
        }
        return false;
    }
    // Waits until the process writes into the work directory; false when it ended first.
    bool WaitUntilWriting(pid_t child)
    {
        while (!IsWritingIntoWork(child)) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return false;
        }
        return true;
    }

    // Master-data rows whose file does not compress: each build writes about two megabytes.
    std::string WideRows(unsigned seed)
    {
        std::mt19937_64 random(seed);
        std::string json = "{\"se\": [";
        for (int id = 1; id <= 4000; ++id) {
            char path[129];
            for (int i = 0; i < 128; i += 16)
                std::snprintf(path + i, 17, "%016llx", static_cast<unsigned long long>(random()));
            json += (id > 1 ? ", " : "") + std::string("{\"Id\": ") + std::to_string(id)
                + ", \"AssetCode\": \"se\", \"AssetPath\": \"" + std::string(path, 128) + "\"}";
        }
        return json + "]}";
    }
    // A master-data file and a sheet whose scenario file takes a few megabytes.
    void WriteScenarioInputs()
    {
        Write(_work / "rows.json",
            R"({"story": [{"Id": 101, "SheetName": "sheet"}],
                "dictionary_word": [{"Id": 1, "Value": "魔法", "Ruby": "まほう", "Description": "spell"}]})");
        ASSERT_EQ(Run({OSTREL_MASTER_TOOL, "build", "rows.json", "-o", "master.bytes"}), 0);
        std::string sheet = "id,speaker,message\n";
        for (int id = 1; id <= 3000; ++id)
            sheet += std::to_string(id) + ",ユウ,\"魔法だ, ね " + std::to_string(id) + "\"\n";
        Write(_work / "sheet.csv", sheet);
    }

    fs::path _root;
    fs::path _work;
};

// The first build is held while it writes its output; a second one runs to its end into the
// same output meanwhile, then the first goes on. Both succeed, and the output is always one
// build's file whole.
TEST_F(ToolFilesTest, TwoBuildsToOneOutputBothSucceedAndTheOutputIsWhole)
{
    Write(_work / "a.json", WideRows(1));
    Write(_work / "b.json", WideRows(2));
    ASSERT_EQ(Run({OSTREL_MASTER_TOOL, "build", "a.json", "-o", "a.bytes"}), 0);
    ASSERT_EQ(Run({OSTREL_MASTER_TOOL, "build", "b.json", "-o", "b.bytes"}), 0);
    const std::string first = Read(_work / "a.bytes");
    const std::string second = Read(_work / "b.bytes");

    int held = 0;
    for (int attempt = 0; attempt < 20 && held < 2; ++attempt) {
        fs::remove(_work / "out.bytes");
        pid_t builder = Start({OSTREL_MASTER_TOOL, "build", "a.json", "-o", "out.bytes"});
        if (!WaitUntilWriting(builder))
            continue;
        ::kill(builder, SIGSTOP);
        ++held;
        EXPECT_EQ(Run({OSTREL_MASTER_TOOL, "build", "b.json", "-o", "out.bytes"}), 0);
        EXPECT_EQ(Read(_work / "out.bytes") == second, true) << "the second build's output is not whole";
        ::kill(builder, SIGCONT);
        EXPECT_EQ(Wait(builder), 0) << Read(_root / "log");
        EXPECT_EQ(Read(_work / "out.bytes") == first, true) << "the first build's output is not whole";
        EXPECT_EQ(Names(), (std::set<std::string> {"a.bytes", "a.json", "b.bytes", "b.json", "out.bytes"}));
    }
    EXPECT_GT(held, 0) << "no build was caught writing";
}

// Imports killed at random moments, half of them while writing, leave the old output whole;
// nothing they leave beside it outlasts the next import.
TEST_F(ToolFilesTest, KilledImportsLeaveNothingBehind)
{
    WriteScenarioInputs();
    const std::vector<std::string> import
        = {OSTREL_SCENARIO_TOOL, "import", "sheet.csv", "--master", "master.bytes", "-o", "out.bytes"};
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(import), 0);
    const auto runTime = std::chrono::steady_clock::now() - started;
    const std::string output = Read(_work / "out.bytes");
    const std::set<std::string> expected = {"master.bytes", "out.bytes", "rows.json", "sheet.csv"};

    constexpr int Kills = 12;
    std::mt19937 random(7);
    int strays = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        pid_t importer = Start(import);
        if (kill % 2 == 0) {
            WaitUntilWriting(importer);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        } else {
            std::this_thread::sleep_for(runTime * (random() % 1000) / 1000);
        }
        ::kill(importer, SIGKILL);
        Wait(importer);
        EXPECT_EQ(Read(_work / "out.bytes") == output, true) << "the output is not whole after kill " << kill;
        strays = int(Names().size() - expected.size());
    }
    RecordProperty("kills", Kills);
    RecordProperty("strays_after_kills", strays);
    ASSERT_EQ(Run(import), 0);
    EXPECT_EQ(Names(), expected);
}

TEST_F(ToolFilesTest, OutputsKeepTheModeOfTheFileTheyReplace)
{
    WriteScenarioInputs();
    Write(_work / "small.csv", "id,message\n1,hello\n");
    struct Case {
        const char* name;
        std::vector<std::string> command;
    };
    const std::vector<Case> cases = {
        {"master", {OSTREL_MASTER_TOOL, "build", "rows.json", "-o", "out.bytes"}},
        {"scenario",
            {OSTREL_SCENARIO_TOOL, "import", "small.csv", "--master", "master.bytes", "-o", "out.bytes", "--id", "1"}},
    };
    const mode_t umask = ::umask(022);
    for (const Case& c : cases) {
        fs::remove(_work / "out.bytes");
        ASSERT_EQ(Run(c.command), 0) << c.name;
        struct stat info { };
        ASSERT_EQ(::stat((_work / "out.bytes").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u) << c.name << ": new output";
        for (mode_t mode : {0600, 0640, 0664}) {
            ASSERT_EQ(::chmod((_work / "out.bytes").c_str(), mode), 0);
            ASSERT_EQ(Run(c.command), 0) << c.name;
            ASSERT_EQ(::stat((_work / "out.bytes").c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode) << c.name;
        }
    }
    ::umask(umask);
}

} // namespace
} // namespace engine
