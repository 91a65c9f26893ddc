/*
 * Checks how an exception_ptr is turned into a crash report, and that the reporter reached through
 * Current can be swapped at run time. The first test needs no installed reporter; the second
 * changes the process-wide one and has to put it back.
 */
#include "engine/services/CrashReporter.h"
#include "engine/services/RecordingCrashReporter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

// Declared in the unnamed namespace so that the expected class name has to include that scope.
struct DialogFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(CrashReporterTest, AReportNamesTheExceptionsClassAndText)
{
    struct Case {
        std::exception_ptr error;
        const char* errorClass;
        const char* message;
    };
    const Case cases[] = {
        {std::make_exception_ptr(std::runtime_error("boom")), "std::runtime_error", "boom"},
        {std::make_exception_ptr(DialogFault("closed twice")), "engine::(anonymous namespace)::DialogFault",
            "closed twice"},
        {std::make_exception_ptr(42), "int", ""},
    };
    for (const Case& c : cases) {
        CrashReport report = CrashReporter::ReportOf(c.error, CrashSeverity::Warning);
        EXPECT_EQ(report.errorClass, c.errorClass);
        EXPECT_EQ(report.message, c.message);
        EXPECT_EQ(report.severity, CrashSeverity::Warning);
    }
}

TEST(CrashReporterTest, TheCurrentReporterDropsReportsUntilOneIsInstalled)
{
    // Even after a null install, Current gives an object that can be called.
    auto previous = CrashReporter::Install(nullptr);
    EXPECT_FALSE(CrashReporter::Current()->IsStarted());
    CrashReporter::Current()->Notify(std::make_exception_ptr(std::runtime_error("lost")));

    auto recording = std::make_shared<RecordingCrashReporter>();
    CrashReporter::Install(recording);
    CrashReporter::Current()->Notify(std::make_exception_ptr(std::runtime_error("kept")));
    ASSERT_EQ(recording->reports.size(), 1u);
    EXPECT_EQ(recording->reports[0].message, "kept");
    CrashReporter::Install(previous);
}

} // namespace
} // namespace engine
