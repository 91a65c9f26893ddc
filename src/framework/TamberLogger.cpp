/*
 * Forwards messages and exceptions to the engine's log, reducing an exception to its text first.
 */
#include "framework/TamberLogger.h"

#include "engine/log/Log.h"

namespace ostrel {

void TamberLogger::Log(std::string_view message)
{
    engine::Log::Info(message);
}

void TamberLogger::LogError(std::string_view message)
{
    engine::Log::Error(message);
}

void TamberLogger::LogError(const std::exception& error)
{
    engine::Log::Error(error.what());
}

void TamberLogger::LogError(const std::exception_ptr& error)
{
    // std::rethrow_exception requires a non-null pointer.
    if (!error)
        return;
    // An exception_ptr gives no direct access to its exception, so it is rethrown here to be
    // caught by type.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        LogError(exception);
    } catch (...) {
        LogError("an exception of a non-standard type");
    }
}

} // namespace ostrel
