/*
 * Exercises FilePreferenceStore against real files: exact round trips, file modes, crashes and
 * full disks during a save, concurrent savers, and recovery from damage. A store reads its values
 * when it is constructed and writes them only in Save, so the tests save with one store and check
 * with a freshly opened one. The saves keep preferences as the current file, preferences.bak as
 * the previous good one and preferences.lock beside them; many tests compare the folder with
 * exactly that set. Forked children stand in for other processes.
 */
#include "engine/services/FilePreferenceStore.h"

#include "engine/log/LogCapture.h"
#include "engine/services/PreferenceFileFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, removed afterwards, so that tests share no files.
class FilePreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ostrel-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        _root = pattern;
        // Neither of these two levels is created here; the first Save has to make them.
        _directory = _root / "data" / "ostrel";
    }
    void TearDown() override { fs::remove_all(_root); }

    std::string ReadFile(const fs::path& path)
    {
        std::ifstream stream(path, std::ios::binary);
        std::stringstream bytes;
        bytes << stream.rdbuf();
        return bytes.str();
    }
    // Goes around the store, which lets a test plant damaged contents.
    void WriteFile(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Saves once with a single string value, so that each save is recognisable.
    void SaveGeneration(const std::string& value)
    {
        FilePreferenceStore store(_directory);
        store.SetString("generation", value);
        store.Save();
    }
    // Opens a new store for each call, so the answer comes from the disk and not from values held
    // in memory.
    std::string Generation() { return FilePreferenceStore(_directory).GetString("generation", "<none>"); }
    // Lists everything in the folder, so a temporary file left behind makes the comparison fail.
    std::set<std::string> Names()
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(_directory))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path _root;
    fs::path _directory;
};

// Floats are compared by bit pattern because NaN is unequal to itself and -0.0f equals 0.0f, so ==
// would reject the first and miss a lost sign on the second.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(FilePreferenceStoreTest, ValuesSurviveSaveAndReopenExactly)
{
    // These keys and values hold the characters a line-based text file could confuse with its own
    // syntax: spaces, line breaks, percent signs, a zero byte and invalid UTF-8. The length 3
    // passed for "a\0b" is needed, since the string would otherwise end at the zero byte.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"", "empty key"},
        {"plain", ""},
        {"with space", "a b  c"},
        {"percent%41", "100%"},
        {"line\nbreak", "tab\there\r\n"},
        {"nul", std::string("a\0b", 3)},
        {"utf8 名前", "ひらがな 🌸"},
        {"not utf8", "\xff\xfe\x80"},
    };
    const std::vector<std::pair<std::string, int32_t>> ints = {{"zero", 0},
        {"min", std::numeric_limits<int32_t>::min()}, {"max", std::numeric_limits<int32_t>::max()}, {"minus", -1}};
    const std::vector<std::pair<std::string, float>> floats = {
        {"volume", 0.4f},
        {"negative zero", -0.0f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"third", 1.0f / 3.0f},
    };
    {
        FilePreferenceStore store(_directory);
        for (auto& [key, value] : strings)
            store.SetString(key, value);
        for (auto& [key, value] : ints)
            store.SetInt("int " + key, value);
        for (auto& [key, value] : floats)
            store.SetFloat("float " + key, value);
        store.Save();
    }
    FilePreferenceStore reopened(_directory);
    EXPECT_FALSE(reopened.LoadProblem());
    // 8 strings, 4 ints and 6 floats make 18 entries; a smaller count would mean that keys had
    // merged or been dropped.
    EXPECT_EQ(reopened.Values().size(), strings.size() + ints.size() + floats.size());
    for (auto& [key, value] : strings)
        EXPECT_EQ(reopened.GetString(key, "<missing>"), value) << key;
    for (auto& [key, value] : ints)
        EXPECT_EQ(reopened.GetInt("int " + key, 12345), value) << key;
    for (auto& [key, value] : floats) {
        // GetFloat is called without a fallback below, so a missing key is ruled out first.
        ASSERT_TRUE(reopened.HasKey("float " + key)) << key;
        EXPECT_EQ(Bits(reopened.GetFloat("float " + key)), Bits(value)) << key;
    }
}

TEST_F(FilePreferenceStoreTest, DeletionsReachTheFileOnlyThroughSave)
{
    SaveGeneration("one");
    {
        FilePreferenceStore store(_directory);
        // The store goes out of scope without Save, which shows that its destructor writes
        // nothing.
        store.DeleteAll();
    }
    EXPECT_EQ(Generation(), "one");
    {
        FilePreferenceStore store(_directory);
        store.DeleteKey("generation");
        store.Save();
    }
    EXPECT_EQ(Generation(), "<none>");
}

TEST_F(FilePreferenceStoreTest, FilesAreReadableByTheUserAloneAndNothingIsLeftBeside)
{
    // A file that someone widened is narrowed on the next save.
    SaveGeneration("one");
    ::chmod((_directory / "preferences").c_str(), 0644);
    // The second save also turns the file of the first into preferences.bak, so both modes can be
    // checked.
    SaveGeneration("two");
    for (const char* name : {"preferences", "preferences.bak"}) {
        struct stat info { };
        ASSERT_EQ(::stat((_directory / name).c_str(), &info), 0) << name;
        // The mask leaves out the file type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    EXPECT_EQ(Names(), (std::set<std::string> {"preferences", "preferences.bak", "preferences.lock"}));
}

// A step at which the process dies, and the value the next start must then read.
struct CrashCase {
    FilePreferenceStore::SaveStep step;
    const char* expectedAfterRestart;
};

class FilePreferenceStoreCrashTest : public FilePreferenceStoreTest,
                                     public ::testing::WithParamInterface<CrashCase> { };

// The process dies for real (in a child) at each step of a save; the next start must read
// either the old or the new values, never a mixture or nothing.
TEST_P(FilePreferenceStoreCrashTest, ProcessDyingDuringSaveLeavesOldOrNewFile)
{
    // Forked without re-running the program, so the child sees this test's directory.
    GTEST_FLAG_SET(death_test_style, "fast");
    SaveGeneration("old");
    // With a second save there is already a backup, so the dying save starts with the full set of
    // files.
    SaveGeneration("old");
    auto crashAt = GetParam().step;
    // The block runs in a child, so the parent sees its effects only through the folder. Exit code
    // 3 proves that the chosen step was reached; a save that ran to its end would fail the check.
    EXPECT_EXIT(
        {
            FilePreferenceStore store(_directory);
            store.SetString("generation", "new");
            store.SetSaveStepObserver([crashAt](FilePreferenceStore::SaveStep step) {
                // _exit runs no destructors, so the store gets no chance to tidy up.
                if (step == crashAt)
                    ::_exit(3);
            });
            store.Save();
        },
        ::testing::ExitedWithCode(3), "");
    // Loading waits for a save in progress, so this would hang if the dead process still held its
    // turn.
    FilePreferenceStore restarted(_directory);
    EXPECT_FALSE(restarted.LoadProblem());
    EXPECT_EQ(restarted.GetString("generation"), GetParam().expectedAfterRestart);
    // The names are read after the reopening, by which time no temporary of the dead process may
    // remain.
    EXPECT_EQ(Names(), (std::set<std::string> {"preferences", "preferences.bak", "preferences.lock"}));
}

// The new value counts only once the file has been replaced; a death at either earlier step leaves
// "old" in force.
INSTANTIATE_TEST_SUITE_P(SaveSteps, FilePreferenceStoreCrashTest,
    ::testing::Values(CrashCase {FilePreferenceStore::SaveStep::BackupWritten, "old"},
        CrashCase {FilePreferenceStore::SaveStep::TemporaryWritten, "old"},
        CrashCase {FilePreferenceStore::SaveStep::Replaced, "new"}),
    [](const auto& info) {
        // GoogleTest needs a unique name for each parameter, made of letters, digits and
        // underscores only.
        switch (info.param.step) {
        case FilePreferenceStore::SaveStep::BackupWritten:
            return "AfterTheBackup";
        case FilePreferenceStore::SaveStep::TemporaryWritten:
            return "AfterTheTemporary";
        case FilePreferenceStore::SaveStep::Replaced:
            return "AfterTheReplace";
        }
        return "Unknown";
    });

TEST_F(FilePreferenceStoreTest, FailedWriteThrowsAndLeavesTheOldFile)
{
    SaveGeneration("old");
    // The disk fills up while the new file is written.
    FilePreferenceStore store(_directory);
    // 100000 bytes are far above the 4096-byte limit set below, while the small old file still
    // fits under it, so copying that one does not fail.
    store.SetString("generation", std::string(100000, 'n'));
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard limit again.
    small.rlim_cur = 4096;
    // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error that
    // Save can turn into an exception.
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(store.Save(), std::system_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are both back before the remaining checks, as they apply to the whole
    // process.
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(Generation(), "old");
    EXPECT_EQ(Names(), (std::set<std::string> {"preferences", "preferences.bak", "preferences.lock"}));
}

// Two stores of one process and a second process save in one folder at once: every save
// succeeds, every store opened meanwhile reads a whole file, and only the store's files remain.
TEST_F(FilePreferenceStoreTest, StoresAndProcessesSavingInOneFolderDoNotCollide)
{
    constexpr int Saves = 40;
    SaveGeneration("start");
    // The fork comes before any thread is started, so the child is a copy of a process without the
    // reader and savers running.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A failed expectation in the child would not reach the parent's test result, so failures
        // are counted and passed on through the exit status.
        int failures = 0;
        FilePreferenceStore store(_directory);
        for (int i = 0; i < Saves; ++i) {
            store.SetString("generation", "process " + std::to_string(i));
            try {
                store.Save();
            } catch (const std::exception&) {
                ++failures;
            }
        }
        ::_exit(failures == 0 ? 0 : 1);
    }
    std::atomic<bool> saving = true;
    std::thread reader([&] {
        while (saving) {
            FilePreferenceStore store(_directory);
            // The streamed text is evaluated only when the check fails, so an absent problem is
            // not dereferenced.
            EXPECT_FALSE(store.LoadProblem()) << *store.LoadProblem();
            EXPECT_NE(store.GetString("generation", "<none>"), "<none>");
        }
    });
    std::vector<std::thread> savers;
    // The lambda copies name, since the loop moves on to the next one while the thread is still
    // running.
    for (const char* name : {"first store ", "second store "})
        savers.emplace_back([&, name] {
            FilePreferenceStore store(_directory);
            for (int i = 0; i < Saves; ++i) {
                store.SetString("generation", name + std::to_string(i));
                EXPECT_NO_THROW(store.Save());
            }
        });
    for (std::thread& saver : savers)
        saver.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    // The reader is stopped only after both threads and the child have finished, so it keeps
    // opening the folder for as long as anyone saves.
    saving = false;
    reader.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of the second process failed";
    const std::string last = Generation();
    // Whichever saver comes last, its final save is the one with i = 39, but the order among the
    // three is left to the scheduler.
    EXPECT_TRUE(last == "first store 39" || last == "second store 39" || last == "process 39") << last;
    EXPECT_EQ(Names(), (std::set<std::string> {"preferences", "preferences.bak", "preferences.lock"}));
}

// Another process saves, held up after its backup copy; whatever this one does in the folder
// meanwhile waits for that save to end.
class FilePreferenceStoreTurnTest : public FilePreferenceStoreTest {
protected:
    // Returns while the child is inside Save, just after its backup copy, and about to sleep for
    // 300 ms. The caller has to pass the returned pid to Finish.
    pid_t StartSaveHeldAfterTheBackup()
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            FilePreferenceStore store(_directory);
            store.SetString("generation", "other process");
            store.SetSaveStepObserver([&](FilePreferenceStore::SaveStep step) {
                // The observer is called at each step, but only the backup step signals and
                // sleeps.
                if (step != FilePreferenceStore::SaveStep::BackupWritten)
                    return;
                char byte = 1;
                (void)!::write(ready[1], &byte, 1);
                // The pause gives the parent time to reach its own load or save while the child
                // still has its turn.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            });
            store.Save();
            ::_exit(0);
        }
        ::close(ready[1]);
        // The read blocks until the child reports. The parent has closed its copy of the write
        // end, so a child that dies early makes the read return 0 instead of hanging.
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        return child;
    }
    // Reaps the child and fails the test unless its save ended normally.
    static void Finish(pid_t child)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Decodes the backup directly, because a store would read it only when preferences is missing
    // or damaged.
    std::string BackupGeneration()
    {
        const auto values = PreferenceFileFormat::Decode(ReadFile(_directory / "preferences.bak"));
        return std::get<std::string>(values.at("generation"));
    }
};

TEST_F(FilePreferenceStoreTurnTest, SaveWaitsForAnotherProcessSaving)
{
    SaveGeneration("old");
    // Opened before the child starts, since opening it later would already wait and leave Save
    // nothing to prove.
    FilePreferenceStore store(_directory);
    store.SetString("generation", "this process");
    pid_t child = StartSaveHeldAfterTheBackup();
    // Without the wait, the child would wake after this save and put "other process" over it.
    store.Save();
    Finish(child);
    // The saves came one after the other, so each kept the other's file as its backup.
    EXPECT_EQ(Generation(), "this process");
    EXPECT_EQ(BackupGeneration(), "other process");
}

TEST_F(FilePreferenceStoreTurnTest, LoadWaitsForAnotherProcessSaving)
{
    SaveGeneration("old");
    pid_t child = StartSaveHeldAfterTheBackup();
    // At this moment the child has written only its backup, so a load that did not wait would read
    // "old".
    EXPECT_EQ(Generation(), "other process");
    Finish(child);
}

TEST_F(FilePreferenceStoreTest, DamagedFileIsReportedAndTheLastGoodCopyRead)
{
    SaveGeneration("first");
    // After two saves preferences holds "second" and preferences.bak holds "first", so the value
    // read tells which file was used.
    SaveGeneration("second");
    const std::string good = ReadFile(_directory / "preferences");
    std::string flipped = good;
    // Changes one letter of the value and keeps the length, so the layout stays whole and only a
    // check of the contents can notice.
    flipped[good.find("second")] = 'S';
    // The cuts follow the layout of the file, which has a header line first and a closing line
    // starting with "end" last. Even losing just the final newline counts as damage, and so does a
    // further line after an otherwise intact file.
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"empty", ""},
        {"header only", good.substr(0, good.find('\n') + 1)},
        {"cut inside the closing line", good.substr(0, good.size() - 5)},
        {"cut before the closing line", good.substr(0, good.rfind("end"))},
        {"closing newline missing", good.substr(0, good.size() - 1)},
        {"one byte changed", flipped},
        {"garbage", "\x89PNG\r\n\x1a\n"},
        {"bytes after the end", good + "s extra value\n"},
    };
    // Opening a store does not write, so the same backup serves each round and only preferences is
    // planted anew.
    for (const auto& [name, bytes] : damages) {
        WriteFile(_directory / "preferences", bytes);
        FilePreferenceStore store(_directory);
        // Must stop the test on failure, because the next lines dereference the problem.
        ASSERT_TRUE(store.LoadProblem()) << name;
        EXPECT_NE(store.LoadProblem()->find("damaged"), std::string::npos) << *store.LoadProblem();
        EXPECT_NE(store.LoadProblem()->find("last good copy"), std::string::npos) << *store.LoadProblem();
        EXPECT_EQ(store.GetString("generation"), "first") << name;
    }
}

TEST_F(FilePreferenceStoreTest, DamagedFileNeverReplacesTheGoodCopy)
{
    SaveGeneration("first");
    SaveGeneration("second");
    WriteFile(_directory / "preferences", "ostrel-preferences 1\ns generation trunc");
    {
        FilePreferenceStore store(_directory);
        EXPECT_EQ(store.GetString("generation"), "first");
        store.SetString("generation", "third");
        // A save normally keeps the current file as the backup. Here that file is the damaged one,
        // and copying it would destroy the only good copy.
        store.Save();
    }
    EXPECT_EQ(Generation(), "third");
    // With preferences gone, the next load has to use the backup.
    fs::remove(_directory / "preferences");
    // The backup still holds the last file that was good, not the damaged one.
    EXPECT_EQ(Generation(), "first");
}

TEST_F(FilePreferenceStoreTest, MissingOrDamagedBackupIsReportedAndStartsEmpty)
{
    // A single save leaves no earlier file to keep, so there is nothing to fall back on once
    // preferences is junk.
    SaveGeneration("only");
    WriteFile(_directory / "preferences", "junk");
    {
        FilePreferenceStore store(_directory);
        ASSERT_TRUE(store.LoadProblem());
        EXPECT_NE(store.LoadProblem()->find("no good copy"), std::string::npos) << *store.LoadProblem();
        EXPECT_TRUE(store.Values().empty());
    }
    // The file went missing (a crash between the renames of an older version, a user):
    // the copy is read.
    SaveGeneration("a");
    // This save keeps the file holding "a" as the backup, which is what the load below finds.
    SaveGeneration("b");
    fs::remove(_directory / "preferences");
    FilePreferenceStore store(_directory);
    ASSERT_TRUE(store.LoadProblem());
    EXPECT_EQ(store.GetString("generation"), "a");
}

TEST_F(FilePreferenceStoreTest, LoadProblemsGoToTheLogAsWarnings)
{
    SaveGeneration("only");
    WriteFile(_directory / "preferences", "junk");
    // The capture has to exist before the store, because loading and its warning happen in the
    // constructor.
    LogCapture capture;
    FilePreferenceStore store(_directory);
    ASSERT_TRUE(store.LoadProblem());
    // Exactly one line is expected, with the same text that LoadProblem returns.
    EXPECT_EQ(capture.Lines(), (std::vector<LogLine> {{LogLevel::Warning, *store.LoadProblem()}}));
}

TEST_F(FilePreferenceStoreTest, NoFilesMeansAnEmptyStoreWithoutProblem)
{
    FilePreferenceStore store(_directory);
    EXPECT_FALSE(store.LoadProblem());
    EXPECT_TRUE(store.Values().empty());
    // Reading alone must not create the folder; that is left to Save.
    EXPECT_FALSE(fs::exists(_directory));
}

TEST_F(FilePreferenceStoreTest, DefaultDirectoryFollowsTheDataHomeVariable)
{
    // The variables belong to the whole process, so they are put back at the end. The values are
    // copied because setenv may invalidate the pointers getenv returned.
    std::optional<std::string> savedDataHome, savedHome;
    if (const char* value = std::getenv("XDG_DATA_HOME"))
        savedDataHome = value;
    if (const char* value = std::getenv("HOME"))
        savedHome = value;

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(FilePreferenceStore::DefaultDirectory(), fs::path("/data/home/ostrel"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is passed over, and the folder is built from HOME instead.
    EXPECT_EQ(FilePreferenceStore::DefaultDirectory(), fs::path("/home/player/.local/share/ostrel"));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With neither variable set there is no folder to choose. The check does not end the test on
    // failure, so the restoring below still runs.
    EXPECT_THROW(FilePreferenceStore::DefaultDirectory(), std::runtime_error);

    // A variable that was unset at the start stays unset, as both were removed above.
    if (savedDataHome)
        ::setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
    if (savedHome)
        ::setenv("HOME", savedHome->c_str(), 1);
}

} // namespace
} // namespace engine
