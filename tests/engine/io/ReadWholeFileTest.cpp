/*
 * Checks that a whole file or stream is read up to a byte budget and that failures come as a
 * FileError naming the source. The file tests work in a temporary directory made and removed
 * around each test; the stream test uses a socket pair fed by a second thread.
 */
#include "engine/io/ReadWholeFile.h"

#include "engine/io/FileError.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class ReadWholeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/ostrel-read-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _directory = pattern;
    }
    void TearDown() override { fs::remove_all(_directory); }

    fs::path Write(const std::string& name, const std::string& bytes)
    {
        fs::path path = _directory / name;
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // What reading the path says, as the text of the failure or "read N bytes".
    static std::string Outcome(const fs::path& path, size_t maxBytes)
    {
        try {
            return "read " + std::to_string(ReadWholeFile(path, maxBytes).size()) + " bytes";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Path(), path);
            return error.what();
        }
    }

    fs::path _directory;
};

TEST_F(ReadWholeFileTest, ReadsEveryByteWithinTheBudget)
{
    // 307207 bytes, an odd size, so reading in even-sized blocks ends with a partial one. The
    // budgets below equal the sizes exactly, which is still allowed, even for 0.
    const std::string large(300 * 1024 + 7, 'x');
    EXPECT_EQ(ReadWholeFile(Write("empty", ""), 0), std::vector<uint8_t>());
    EXPECT_EQ(ReadWholeFile(Write("exact", "abcd"), 4), (std::vector<uint8_t> {'a', 'b', 'c', 'd'}));
    EXPECT_EQ(ReadWholeFile(Write("large", large), large.size()), std::vector<uint8_t>(large.begin(), large.end()));
}

TEST_F(ReadWholeFileTest, EveryFailureNamesTheFile)
{
    const fs::path missing = _directory / "missing";
    // Five bytes against the budget of 4 used below, so it is over by one.
    const fs::path large = Write("large", "abcde");
    struct Case {
        fs::path path;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {missing, missing.string() + ": cannot open: No such file or directory"},
        {_directory, _directory.string() + ": cannot read: Is a directory"},
        {large, large.string() + ": holds more than the 4 bytes allowed: File too large"},
        {_directory / "large/below", (_directory / "large/below").string() + ": cannot open: Not a directory"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(c.path, 4), c.expected);
}

// A stream has no size to check beforehand: the budget stops it while it is read.
TEST_F(ReadWholeFileTest, EndlessStreamIsStoppedAtTheBudget)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    std::thread writer([fd = ends[1]] {
        const std::string chunk(4096, 'y');
        // Sends until the other end is closed. MSG_NOSIGNAL makes that a failed call instead of a
        // SIGPIPE that would end the process.
        while (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) { }
        ::close(fd);
    });
    // Takes over the first end; the writer thread closes the second one itself.
    FileDescriptor reader(ends[0]);
    try {
        ReadWholeFile(reader, "stream", 100 * 1024);
        ADD_FAILURE() << "the read did not stop";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "stream: holds more than the 102400 bytes allowed: File too large");
    }
    // Has to come before the join: the writer may be blocked on a full socket buffer and stops
    // only once this end is closed.
    reader.Close();
    writer.join();
}

} // namespace
} // namespace engine
