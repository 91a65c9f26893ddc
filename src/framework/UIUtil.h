#pragma once

#include "engine/async/Task.h"

#include <exception>
#include <string>

namespace ostrel {

class UIUtil {
public:
    // Lets a started task run to its end unawaited. Its failure is reported on the main
    // thread: to the crash reporter, then as "Unhandled Exception: " and the exception's text
    // to the logger. Nothing is rethrown; a cancellation is no failure.
    static void ExecuteTaskOnUIEvent(engine::Task<void> task);
    // The report ExecuteTaskOnUIEvent makes of a failure.
    static void ReportUnhandledException(std::exception_ptr exception);

    // Every space replaced by a no-break space.
    static std::string ReplaceWhiteSpace(const std::string& text);
};

} // namespace ostrel
