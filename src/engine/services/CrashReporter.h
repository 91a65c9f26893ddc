#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class CrashSeverity { Info, Warning, Error };

struct CrashReporterUser {
    std::string id;
    std::string email;
    std::optional<std::string> name;
};

// How the crash reporter runs once started. The api key names the project at the service.
struct CrashReporterConfiguration {
    std::string apiKey;
    // Faults nobody observed (a forgotten task that failed) are reported by themselves.
    bool autoDetectErrors = false;
    // The start of the run is recorded as a session.
    bool autoTrackSessions = false;
    // A report of the same error class and message within this many seconds of the last one
    // is dropped.
    double secondsPerUniqueReport = 5.0;
    // Reports below this severity are dropped.
    CrashSeverity notifyLevel = CrashSeverity::Error;
    std::string appVersion;
    std::string releaseStage;
    int maximumBreadcrumbs = 25;
    // What the client is built on, as the reports describe it.
    std::string scriptingBackend;
    std::string scriptingRuntime;
    std::string apiCompatibilityLevel;
    CrashReporterUser user;
};

struct CrashReport {
    CrashSeverity severity = CrashSeverity::Error;
    std::string errorClass;
    std::string message;
};

// The crash-reporting service of the platform. Reports made before Start are dropped.
// Main thread only.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    // Starts once; a later call changes nothing.
    virtual void Start(CrashReporterConfiguration configuration) = 0;
    virtual bool IsStarted() const = 0;
    virtual void Notify(CrashReport report) = 0;
    // A caught exception, its class named by its type.
    void Notify(const std::exception_ptr& error, CrashSeverity severity = CrashSeverity::Error);

    // The process-wide reporter; one that drops everything until another is installed.
    static std::shared_ptr<CrashReporter> Current();
    // Installs a reporter (null puts the dropping one back) and returns the previous one.
    static std::shared_ptr<CrashReporter> Install(std::shared_ptr<CrashReporter> reporter);

    // The report of a caught exception.
    static CrashReport ReportOf(const std::exception_ptr& error, CrashSeverity severity = CrashSeverity::Error);
};

} // namespace engine
