/*
 * Runs a crash reporter that writes sessions and reports as numbered JSON files into a local
 * folder. The fixture installs a virtual clock and makes a unique root under /tmp; a test then
 * starts a reporter on a folder below it, feeds it faults, and lists or parses the files. Sessions
 * and reports draw on one sequence of numbers, so whether session tracking is on decides the
 * number of the first report. Faults arrive through Notify or, with automatic detection, from
 * failed tasks that nobody observed.
 */
#include "engine/services/LocalCrashReporter.h"

#include "engine/async/Task.h"
#include "engine/core/Clock.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class LocalCrashReporterTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so clock, declared above
    // _previousClock, already exists when it is installed here.
    LocalCrashReporterTest() : _previousClock(Clock::Install(clock))
    {
        // mkdtemp overwrites the X characters in place, which takes a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ostrel-crash-XXXXXX";
        root = ::mkdtemp(pattern);
        // Only the path is set. The folder does not exist yet, and tests check whether the
        // reporter creates it or put a file in its place.
        directory = root / "crash-reports";
    }
    ~LocalCrashReporterTest() override
    {
        // The earlier clock goes back before this fixture's members are destroyed, so later tests
        // do not run on this one's time.
        Clock::Install(_previousClock);
        fs::remove_all(root);
    }

    static CrashReporterConfiguration Configuration()
    {
        CrashReporterConfiguration configuration;
        configuration.apiKey = "0123456789abcdef0123456789abcdef";
        // With this on, Start writes a session file and uses up a number. Tests that want reports
        // numbered from 1 turn it off.
        configuration.autoTrackSessions = true;
        configuration.appVersion = "0.1.0";
        configuration.releaseStage = "development";
        configuration.user = {"hashed-client", "tracking-id", std::nullopt};
        return configuration;
    }
    // Directory iteration has no promised order, hence the sort. It compares text, so
    // "report-10.json" comes before "report-2.json", and reports come before sessions. A folder
    // that does not exist makes the iterator throw.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    nlohmann::json Read(const std::string& name) const
    {
        std::ifstream in(directory / name);
        return nlohmann::json::parse(in);
    }
    static CrashReport Error(std::string message) { return {CrashSeverity::Error, "std::runtime_error", message}; }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    fs::path root;
    fs::path directory;

private:
    std::shared_ptr<Clock> _previousClock;
};

TEST_F(LocalCrashReporterTest, WritesReportsOnceStartedReadableByTheUserAlone)
{
    LocalCrashReporter reporter(directory);
    // A report made before Start is dropped and not queued: it creates no folder, and it is absent
    // from the files listed after Start.
    reporter.Notify(Error("before start"));
    EXPECT_FALSE(fs::exists(directory));

    reporter.Start(Configuration());
    reporter.Notify(Error("boom"));
    // The session took number 1 during Start, so the first report is number 2.
    ASSERT_EQ(Files(), (std::vector<std::string> {"report-2.json", "session-1.json"}));
    nlohmann::json report = Read("report-2.json");
    EXPECT_EQ(report["errorClass"], "std::runtime_error");
    EXPECT_EQ(report["message"], "boom");
    EXPECT_EQ(report["severity"], "error");
    EXPECT_EQ(report["user"]["id"], "hashed-client");
    EXPECT_EQ(report["user"]["email"], "tracking-id");
    EXPECT_EQ(report["app"]["version"], "0.1.0");
    struct stat status { };
    ASSERT_EQ(::stat((directory / "report-2.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The session is read as plain text and not parsed, so the key would be found under whatever
    // field it stood.
    std::ifstream in(directory / "session-1.json");
    std::string session((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(session.find("0123456789abcdef0123456789abcdef"), std::string::npos) << "no key in the files";
}

TEST_F(LocalCrashReporterTest, OneReportPerDistinctMessageEveryFiveSecondsAndNothingBelowTheLevel)
{
    auto configuration = Configuration();
    configuration.autoTrackSessions = false;
    LocalCrashReporter reporter(directory);
    reporter.Start(configuration);
    reporter.Notify(Error("boom"));
    // The limit counts per message. At 4.9 seconds the second "boom" is dropped while "other"
    // passes as number 2; another 0.1 completes the five seconds and "boom" is written as number
    // 3. Dropped reports use up no number.
    clock->Advance(4.9);
    reporter.Notify(Error("boom"));
    reporter.Notify(Error("other"));
    reporter.Notify({CrashSeverity::Warning, "Warning", "ignored"});
    clock->Advance(0.1);
    reporter.Notify(Error("boom"));
    EXPECT_EQ(Files(), (std::vector<std::string> {"report-1.json", "report-2.json", "report-3.json"}));
    EXPECT_EQ(Read("report-2.json")["message"], "other");
    EXPECT_EQ(Read("report-3.json")["message"], "boom");
}

TEST_F(LocalCrashReporterTest, AFullFolderTakesNoMoreAndNumbersGoOnAcrossRuns)
{
    {
        LocalCrashReporter reporter(directory);
        reporter.Start(Configuration());
        reporter.Notify(Error("first run"));
    }
    // The first run left files 1 and 2, so this run's session becomes number 3. It is the last
    // entry because session names sort after report names.
    LocalCrashReporter reporter(directory);
    reporter.Start(Configuration());
    EXPECT_EQ(Files().back(), "session-3.json");
    // Each message is different, so the five-second limit holds none of them back and only the cap
    // on files can stop them. Sessions and reports from both runs count towards that cap.
    for (int i = 0; i < LocalCrashReporter::MaximumFiles + 10; ++i)
        reporter.Notify(Error("fault " + std::to_string(i)));
    EXPECT_EQ(Files().size(), size_t(LocalCrashReporter::MaximumFiles));
}

TEST_F(LocalCrashReporterTest, AReportThatCannotBeWrittenIsLoggedAndLost)
{
    // A plain file at the folder's path makes writing fail for any user, whereas permission bits
    // would not stop root.
    std::ofstream(directory) << "a file where the folder should be";
    LocalCrashReporter reporter(directory);
    LogCapture log(LogLevel::Warning);
    reporter.Start(Configuration());
    reporter.Notify(Error("boom"));
    // Start tries to write a session and Notify a report, so two writes fail, and the report's
    // line is the second.
    ASSERT_EQ(log.Lines().size(), 2u);
    // rfind from position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(log.Lines()[1].message.rfind("crash report lost: " + directory.string(), 0), 0u)
        << log.Lines()[1].message;
}

// The co_return is never reached, but it makes the function a coroutine. The exception is
// therefore stored in the task and does not reach the caller.
Task<void> Fails()
{
    throw std::runtime_error("forgotten failure");
    co_return;
}

TEST_F(LocalCrashReporterTest, AutomaticDetectionReportsFaultsNobodyObserved)
{
    LogCapture log;
    {
        auto configuration = Configuration();
        configuration.autoTrackSessions = false;
        configuration.autoDetectErrors = true;
        LocalCrashReporter reporter(directory);
        reporter.Start(configuration);
        // Forget gives up the task with its failure unobserved. The report is on disk by the time
        // the call returns, since the next line looks for it without running anything else.
        Fails().Forget();
        ASSERT_EQ(Files(), (std::vector<std::string> {"report-1.json"}));
        EXPECT_EQ(Read("report-1.json")["message"], "forgotten failure");
    }
    Fails().Forget(); // the reporter has gone: the log alone hears of it
    EXPECT_EQ(Files().size(), 1u);
    // The log has both faults, so reporting the first to a file did not keep it out of the log.
    EXPECT_EQ(log.Messages(),
        (std::vector<std::string> {
            "Unobserved task fault: forgotten failure", "Unobserved task fault: forgotten failure"}));
}

} // namespace
} // namespace engine
