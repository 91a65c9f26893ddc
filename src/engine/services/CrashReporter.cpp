/*
 * Holds the process-wide crash reporter and turns caught exceptions into reports. Notify with an
 * exception pointer builds the report through ReportOf and passes it to the virtual Notify of the
 * reporter it was called on.
 */
#include "engine/services/CrashReporter.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <utility>

namespace engine {
namespace {

class DroppingCrashReporter final : public CrashReporter {
public:
    void Start(CrashReporterConfiguration) override { }
    bool IsStarted() const override { return false; }
    void Notify(CrashReport) override { }
};

std::shared_ptr<CrashReporter>& Installed()
{
    // Built on first use, so it is ready even for callers that run during static initialization.
    static std::shared_ptr<CrashReporter> reporter = std::make_shared<DroppingCrashReporter>();
    return reporter;
}

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangled name is allocated with malloc and has been copied by now; freeing null is
    // harmless.
    std::free(demangled);
    return name;
}

} // namespace

void CrashReporter::Notify(const std::exception_ptr& error, CrashSeverity severity)
{
    // Rethrowing a null exception pointer is undefined, so null is ignored here.
    if (error)
        Notify(ReportOf(error, severity));
}

CrashReport CrashReporter::ReportOf(const std::exception_ptr& error, CrashSeverity severity)
{
    CrashReport report;
    report.severity = severity;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        report.errorClass = TypeName(typeid(exception));
        report.message = exception.what();
    } catch (...) {
        // Not a std::exception, so the message stays empty; a thrown int is reported as class
        // "int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        report.errorClass = type ? TypeName(*type) : "unknown";
    }
    return report;
}

std::shared_ptr<CrashReporter> CrashReporter::Current()
{
    return Installed();
}

std::shared_ptr<CrashReporter> CrashReporter::Install(std::shared_ptr<CrashReporter> reporter)
{
    if (!reporter)
        reporter = std::make_shared<DroppingCrashReporter>();
    return std::exchange(Installed(), std::move(reporter));
}

} // namespace engine
