/*
 * Runs WriteFileAtomically on real files under /tmp and judges it by what remains on disk:
 * contents, mode bits, names in the directory, and the text of thrown errors. Every case runs
 * twice, because Options copies the suite's parameter into the choice between an unnamed and a
 * named temporary. A new empty directory for each run lets a test compare Names with the complete
 * expected listing. Later cases add a file size limit, leftover temporaries, racing threads and
 * killed child processes. The working directory, umask, signal handler and size limit belong to
 * the whole process, so tests that change them put them back before checking results.
 */
#include "engine/io/WriteFileAtomically.h"

#include "engine/io/FileError.h"
#include "engine/io/ReadWholeFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

enum class Temporary { Unnamed, Named };

class WriteFileAtomicallyTest : public ::testing::TestWithParam<Temporary> {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ostrel-write-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _directory = pattern;
    }
    void TearDown() override { fs::remove_all(_directory); }

    AtomicWriteOptions Options(FileAccess access = FileAccess::Shared) const
    {
        AtomicWriteOptions options;
        options.access = access;
        options.unnamedTemporary = GetParam() == Temporary::Unnamed;
        return options;
    }
    std::string Read(const fs::path& path) const
    {
        std::vector<uint8_t> bytes = ReadWholeFile(path, 64 << 20);
        return std::string(bytes.begin(), bytes.end());
    }
    std::set<std::string> Names() const
    {
        // Directory iteration has no defined order; a set lets the listings be compared directly.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(_directory))
            names.insert(entry.path().filename().string());
        return names;
    }
    static mode_t ModeOf(const fs::path& path)
    {
        // Zeroed first, so a failed stat records a failure and returns mode 0 instead of garbage.
        // The mask drops the file type: a regular file's 0100644 becomes 0644.
        struct stat info { };
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    fs::path _directory;
};

// Test name suffixes have to be unique and made of plain identifier characters, so each parameter
// is spelled as a word.
std::string TemporaryWayName(const ::testing::TestParamInfo<Temporary>& info)
{
    return info.param == Temporary::Unnamed ? "Unnamed" : "Named";
}

TEST_P(WriteFileAtomicallyTest, WritesAndReplacesLeavingNothingBeside)
{
    const fs::path target = _directory / "out.bytes";
    // The three writes create, grow and then empty the same file. Going from 200000 bytes to none
    // shows that no tail of the longer content survives.
    WriteFileAtomically(target, "first", Options());
    EXPECT_EQ(Read(target), "first");
    WriteFileAtomically(target, std::string(200000, 'x'), Options());
    EXPECT_EQ(Read(target), std::string(200000, 'x'));
    WriteFileAtomically(target, "", Options());
    EXPECT_EQ(Read(target), "");
    EXPECT_EQ(Names(), std::set<std::string> {"out.bytes"});

    // A path without a directory part is in the working directory.
    const fs::path working = fs::current_path();
    // _directory is absolute, so it still resolves after the switch back.
    fs::current_path(_directory);
    WriteFileAtomically("relative", "here", Options());
    fs::current_path(working);
    EXPECT_EQ(Read(_directory / "relative"), "here");
}

TEST_P(WriteFileAtomicallyTest, ModeOfTheOldFileIsKeptAndPrivateFilesStayPrivate)
{
    // An existing mode of nullopt means the target is absent before the write under test.
    struct Case {
        const char* name;
        std::optional<mode_t> existing;
        FileAccess access;
        mode_t umask;
        mode_t expected;
    };
    // New shared files follow the umask: 0666 without 022 gives 0644, and without 077 gives 0600.
    // Over an old file the umask has no say, so 0755 stays 0755 even under 077. OwnerOnly beats
    // both, turning an old 0644 into 0600.
    const std::vector<Case> cases = {
        {"new", std::nullopt, FileAccess::Shared, 022, 0644},
        {"new under a strict umask", std::nullopt, FileAccess::Shared, 077, 0600},
        {"new private", std::nullopt, FileAccess::OwnerOnly, 022, 0600},
        {"group readable", 0640, FileAccess::Shared, 022, 0640},
        {"executable", 0755, FileAccess::Shared, 077, 0755},
        {"world writable", 0666, FileAccess::Shared, 022, 0666},
        {"private over a shared one", 0644, FileAccess::OwnerOnly, 022, 0600},
    };
    for (const Case& c : cases) {
        const fs::path target = _directory / c.name;
        if (c.existing) {
            WriteFileAtomically(target, "old", Options());
            // chmod is not filtered by the umask, so the old file gets exactly the mode in the
            // row.
            ASSERT_EQ(::chmod(target.c_str(), *c.existing), 0);
        }
        // The strict umask covers only the write under test; the setup write above runs under the
        // process's usual one.
        mode_t saved = ::umask(c.umask);
        WriteFileAtomically(target, "new", Options(c.access));
        ::umask(saved);
        EXPECT_EQ(ModeOf(target), c.expected) << c.name;
        EXPECT_EQ(Read(target), "new") << c.name;
    }
}

TEST_P(WriteFileAtomicallyTest, NamesAsLongAsTheFileSystemAllows)
{
    // The limit counts bytes, not characters. This character takes three bytes, so with a NAME_MAX
    // of 255 the loop stops at 85 characters, exactly full.
    std::string utf8;
    while (utf8.size() + 3 <= NAME_MAX)
        utf8 += "\xE3\x81\x82";
    for (const std::string& name : {std::string(NAME_MAX, 'n'), utf8}) {
        const fs::path target = _directory / name;
        WriteFileAtomically(target, "new", Options());
        // With the name already at the limit, a temporary named by adding to the target's name
        // would not fit, so both creating and replacing are tried.
        WriteFileAtomically(target, "replaced", Options());
        EXPECT_EQ(Read(target), "replaced");
        EXPECT_EQ(Names(), std::set<std::string> {name});
        fs::remove(target);
    }
    // One byte over the limit has to fail, and the error has to carry the path the caller gave,
    // not that of a temporary.
    const fs::path tooLong = _directory / std::string(NAME_MAX + 1, 'n');
    try {
        WriteFileAtomically(tooLong, "x", Options());
        ADD_FAILURE() << "a name over the limit was written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::filename_too_long);
        EXPECT_EQ(error.Path(), tooLong);
    }
    EXPECT_TRUE(Names().empty());
}

TEST_P(WriteFileAtomicallyTest, FailuresNameThePathAndLeaveTheOldFile)
{
    const fs::path missing = _directory / "missing/out";
    const fs::path directory = _directory / "directory";
    fs::create_directory(directory);
    struct Case {
        fs::path path;
        std::string expected;
    };
    // With a trailing slash the path has an empty filename part; the message must still repeat the
    // path as it was given.
    const std::vector<Case> cases = {
        {missing, missing.string() + ": cannot open its directory: No such file or directory"},
        {directory, directory.string() + ": cannot write: Is a directory"},
        {directory.string() + "/", directory.string() + "/: cannot write: Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            WriteFileAtomically(c.path, "x", Options());
            ADD_FAILURE() << c.path << " was written";
        } catch (const FileError& error) {
            EXPECT_EQ(error.what(), c.expected);
        }
    }

    // The disk fills up halfway through the new bytes.
    const fs::path target = _directory / "out";
    WriteFileAtomically(target, "old", Options());
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered, so raising it again needs no privilege.
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Crossing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write call fail with EFBIG instead, whose text is "File too large".
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The message is kept until the limit is lifted, since the limit would also apply to test
    // output sent to a file. If nothing is thrown it stays empty and the comparison fails.
    std::string message;
    try {
        WriteFileAtomically(target, std::string(100000, 'n'), Options());
    } catch (const FileError& error) {
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(message, target.string() + ": cannot write: File too large");
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), (std::set<std::string> {"directory", "out"}));
}

TEST_P(WriteFileAtomicallyTest, TemporariesOfDeadWritersAreRemovedThoseOfLiveOnesKept)
{
    const fs::path target = _directory / "out";
    // O_EXCL makes a name that already exists an error. The caller owns the returned descriptor
    // and has to close it.
    auto create = [&](const std::string& name) {
        int fd = ::open((_directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << name;
        return fd;
    };
    ::close(create(".out.0123456789abcdef.tmp"));
    // A writer still at work holds a lock on its temporary.
    int live = create(".out.fedcba9876543210.tmp");
    // A flock lock belongs to the open file description, so another open of the same file
    // conflicts with it even inside this process. The descriptor must stay open until the checks
    // are done.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    // Names that only look alike belong to someone else.
    const std::vector<std::string> others = {".out.tmp", ".out.0123456789abcdeg.tmp", ".out.0123456789ABCDEF.tmp",
        ".other.0123456789abcdef.tmp", "out.0123456789abcdef.tmp", ".out.0123456789abcdef.tmp.bak"};
    for (const std::string& name : others)
        ::close(create(name));

    WriteFileAtomically(target, "new", Options());
    // The unlocked .out.0123456789abcdef.tmp is absent from this set, so the write has to have
    // removed it.
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"out", ".out.fedcba9876543210.tmp"});
    EXPECT_EQ(Names(), expected);
    ::close(live);
}

// Writers race for one file while a reader keeps reading it: every write succeeds and every
// read sees one writer's bytes whole.
TEST_P(WriteFileAtomicallyTest, ConcurrentWritersAndReadersSeeWholeFiles)
{
    const fs::path target = _directory / "out";
    constexpr size_t Size = 256 * 1024;
    std::atomic<bool> writing = true;
    std::atomic<int> reads = 0;
    std::thread reader([&] {
        while (writing) {
            std::string bytes;
            try {
                bytes = Read(target);
            } catch (const FileError& error) {
                // The reader starts before the first write finishes, so a missing file is
                // acceptable here; any other error code is a failure.
                EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
                continue;
            }
            ++reads;
            EXPECT_EQ(bytes.size(), Size);
            // Each writer uses a single letter, so a second letter in the bytes would mean a mix
            // of two writes.
            EXPECT_EQ(bytes.find_first_not_of(bytes.empty() ? 'a' : bytes[0]), std::string::npos);
        }
    });
    std::vector<std::thread> writers;
    for (char letter = 'a'; letter < 'e'; ++letter)
        writers.emplace_back([&, letter] {
            for (int i = 0; i < 15; ++i)
                EXPECT_NO_THROW(WriteFileAtomically(target, std::string(Size, letter), Options()));
        });
    for (std::thread& writer : writers)
        writer.join();
    // Cleared only after all writers have joined, so reading goes on for as long as anyone writes.
    writing = false;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(Names(), std::set<std::string> {"out"});
}

// A writer killed at any moment leaves the old file or the new one whole; what it may leave
// beside it is gone after the next write.
TEST_P(WriteFileAtomicallyTest, KilledWritersLeaveWholeFilesAndNothingAfterTheNextWrite)
{
    const fs::path target = _directory / "out";
    constexpr size_t Size = 1 << 20;
    constexpr int Kills = 40;
    // Gives the first round a whole file to find even if its child dies before finishing one
    // write.
    WriteFileAtomically(target, std::string(Size, '0'), Options());
    std::mt19937 random(12345);
    int straysSeen = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // As long as its writes succeed the child never leaves this loop, so it does not run on
        // into the parent's checks.
        if (child == 0) {
            for (char letter = 'a';; letter = letter == 'z' ? 'a' : char(letter + 1))
                WriteFileAtomically(target, std::string(Size, letter), Options());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the file and directory are inspected.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string bytes = Read(target);
        ASSERT_EQ(bytes.size(), Size);
        ASSERT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos);
        // Everything beside the target counts. A stray that outlives several rounds is counted in
        // each of them.
        straysSeen += int(Names().size()) - 1;
    }
    RecordProperty("kills", Kills);
    RecordProperty("strays_seen_after_kills", straysSeen);
    // Unnamed temporaries vanish with their process, so at most 40 / 10 = 4 strays are accepted;
    // the named way has no bound here.
    if (GetParam() == Temporary::Unnamed) {
        EXPECT_LE(straysSeen, Kills / 10);
    }
    WriteFileAtomically(target, "last", Options());
    EXPECT_EQ(Names(), std::set<std::string> {"out"});
}

INSTANTIATE_TEST_SUITE_P(
    Temporaries, WriteFileAtomicallyTest, ::testing::Values(Temporary::Unnamed, Temporary::Named), TemporaryWayName);

} // namespace
} // namespace engine
