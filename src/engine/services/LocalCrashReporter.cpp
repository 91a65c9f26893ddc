/*
 * Writes crash reports and session records as numbered JSON files in one directory. Start stores
 * the configuration, scans the directory to go on with its numbering, and, as configured, writes a
 * session record and registers a handler for unobserved task faults. That handler turns a fault
 * into a report and hands it to Notify, which filters by severity, repetition and number of files
 * before Write stores it. Until Start has run, Notify drops what it is given.
 */
#include "engine/services/LocalCrashReporter.h"

#include "engine/async/TaskState.h"
#include "engine/core/Clock.h"
#include "engine/io/FileError.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <system_error>
#include <utility>

namespace engine {
namespace {

const char* SeverityName(CrashSeverity severity)
{
    switch (severity) {
    case CrashSeverity::Info:
        return "info";
    case CrashSeverity::Warning:
        return "warning";
    case CrashSeverity::Error:
        return "error";
    }
    return "error";
}

std::string UtcTime(std::chrono::system_clock::time_point time)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts {};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The number of a file named "<kind>-<number>.json", or 0.
int NumberOf(const std::filesystem::path& file)
{
    // "report-12.json" has the stem "report-12" and gives 12. In "report-x.json" stoi finds no
    // digits and throws, which gives 0.
    std::string stem = file.stem().string();
    size_t dash = stem.rfind('-');
    if (file.extension() != ".json" || dash == std::string::npos)
        return 0;
    try {
        return std::stoi(stem.substr(dash + 1));
    } catch (const std::exception&) {
        return 0;
    }
}

// The part that sessions and reports have in common; the callers add their own keys beside it. The
// user's name is left out when there is none.
nlohmann::json Describe(const CrashReporterConfiguration& configuration)
{
    nlohmann::json user {{"id", configuration.user.id}, {"email", configuration.user.email}};
    if (configuration.user.name)
        user["name"] = *configuration.user.name;
    return {
        {"app", {{"version", configuration.appVersion}, {"releaseStage", configuration.releaseStage}}},
        {"runtime",
            {{"scriptingBackend", configuration.scriptingBackend}, {"scriptingRuntime", configuration.scriptingRuntime},
                {"apiCompatibilityLevel", configuration.apiCompatibilityLevel}}},
        {"user", user},
    };
}

} // namespace

LocalCrashReporter::LocalCrashReporter(std::filesystem::path directory) : _directory(std::move(directory))
{
}

LocalCrashReporter::~LocalCrashReporter()
{
    // The handler captures this, so it must not outlive the reporter. A reporter that registered
    // none leaves the current handler alone.
    if (_handlesFaults)
        SetUnobservedFaultHandler(nullptr);
}

void LocalCrashReporter::Start(CrashReporterConfiguration configuration)
{
    if (_configuration)
        return;
    _configuration = std::move(configuration);
    std::error_code error;
    // With an error code, a directory that does not exist yet is an empty range and not an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(_directory, error)) {
        ++_files;
        // Both kinds share one sequence: after "session-3.json" and "report-7.json" the next
        // number is at least 8. Files with other names count towards _files but give 0 here.
        _nextNumber = std::max(_nextNumber, NumberOf(entry.path()) + 1);
    }
    if (_configuration->autoTrackSessions) {
        nlohmann::json session = Describe(*_configuration);
        session["started"] = UtcTime(Clock::Current()->WallNow());
        Write("session", session.dump(2));
    }
    if (_configuration->autoDetectErrors) {
        _handlesFaults = true;
        SetUnobservedFaultHandler([this](std::exception_ptr fault) {
            CrashReport report = ReportOf(fault);
            Log::Error("Unobserved task fault: " + report.message);
            Notify(std::move(report));
        });
    }
}

void LocalCrashReporter::Notify(CrashReport report)
{
    if (!_configuration || report.severity < _configuration->notifyLevel)
        return;
    // Monotonic time, so that setting the wall clock neither shortens nor stretches the quiet
    // period.
    double now = Clock::Current()->MonotonicSeconds();
    // The line break keeps class "ab" with message "c" apart from class "a" with message "bc".
    std::string key = report.errorClass + '\n' + report.message;
    // With 60 seconds per unique report and one accepted at 10, a repeat at 69 is dropped and one
    // at 70 goes through.
    if (auto last = _lastReported.find(key);
        last != _lastReported.end() && now - last->second < _configuration->secondsPerUniqueReport)
        return;
    if (_files >= MaximumFiles)
        return;
    // Stamped only for reports that got this far, so a steady stream of repeats does not keep
    // extending its own silence.
    _lastReported[key] = now;
    nlohmann::json body = Describe(*_configuration);
    body["time"] = UtcTime(Clock::Current()->WallNow());
    body["severity"] = SeverityName(report.severity);
    body["errorClass"] = report.errorClass;
    body["message"] = report.message;
    // A message may hold bytes that are not UTF-8; they are replaced, where the default would
    // throw and lose the report.
    Write("report", body.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

void LocalCrashReporter::Write(const std::string& kind, const std::string& json)
{
    std::filesystem::path file = _directory / (kind + "-" + std::to_string(_nextNumber) + ".json");
    try {
        std::error_code error;
        // True only when a directory was created, so one that existed keeps its permissions.
        if (std::filesystem::create_directories(_directory, error))
            std::filesystem::permissions(_directory, std::filesystem::perms::owner_all, error);
        if (error)
            throw FileError(_directory, "cannot create", error);
        AtomicWriteOptions options;
        options.access = FileAccess::OwnerOnly;
        WriteFileAtomically(file, json, options);
        // Both counters move only after a successful write, so a failed one leaves its number for
        // the next file.
        ++_nextNumber;
        ++_files;
    } catch (const std::exception& failure) {
        Log::Warning(std::string("crash report lost: ") + failure.what());
    }
}

} // namespace engine
