/*
 * Runs tasks that nobody awaits without losing their failures, and prepares display text. Observe
 * awaits the task, swallows a cancellation and hands any other exception to the reporting method,
 * so the wrapper itself can be forgotten.
 */
#include "framework/UIUtil.h"

#include "framework/TamberLogger.h"

#include "engine/async/Cancellation.h"
#include "engine/services/CrashReporter.h"

namespace ostrel {
namespace {

engine::Task<void> Observe(engine::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const engine::OperationCanceledException&) {
    } catch (...) {
        UIUtil::ReportUnhandledException(std::current_exception());
    }
}

std::string TextOf(std::exception_ptr exception)
{
    // Rethrowing is the way to reach the object behind an exception_ptr; the pointer must not be
    // null.
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of a non-standard type";
    }
}

} // namespace

void UIUtil::ExecuteTaskOnUIEvent(engine::Task<void> task)
{
    Observe(std::move(task)).Forget();
}

void UIUtil::ReportUnhandledException(std::exception_ptr exception)
{
    engine::CrashReporter::Current()->Notify(exception);
    TamberLogger::LogError("Unhandled Exception: " + TextOf(exception));
}

std::string UIUtil::ReplaceWhiteSpace(const std::string& text)
{
    std::string replaced;
    // In UTF-8 a no-break space takes two bytes, so twice the length covers a text of spaces only:
    // "a b" grows from 3 bytes to 4.
    replaced.reserve(text.size() * 2);
    for (char c : text) {
        if (c == ' ')
            replaced += "\u00a0";
        else
            replaced += c;
    }
    return replaced;
}

} // namespace ostrel
