#include "engine/async/TaskState.h"

#include "engine/log/Log.h"

#include <string>

#include <utility>
#include <vector>

namespace engine {

namespace {

void LogFault(std::exception_ptr fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& exception) {
        Log::Error(std::string("Unobserved task fault: ") + exception.what());
    } catch (...) {
        Log::Error("Unobserved task fault of a non-standard exception type");
    }
}

std::function<void(std::exception_ptr)>& FaultHandler()
{
    static std::function<void(std::exception_ptr)> handler = LogFault;
    return handler;
}

thread_local bool t_destroyingFrames = false;
thread_local std::vector<std::coroutine_handle<>> t_framesToDestroy;

// The frame that the innermost ResumeFrame loop is resuming, and what it hands over.
thread_local void* t_resumedFrame = nullptr;
thread_local std::coroutine_handle<> t_handedOver;

} // namespace

void SetUnobservedFaultHandler(std::function<void(std::exception_ptr)> handler)
{
    FaultHandler() = handler ? std::move(handler) : LogFault;
}

namespace detail {

void ReportUnobservedFault(std::exception_ptr fault)
{
    // Reached from frame completion and destructors, where nothing can take an exception.
    try {
        FaultHandler()(fault);
    } catch (...) {
        Log::Error("The unobserved-fault handler threw");
    }
}

void DestroyAbandonedFrame(std::coroutine_handle<> frame)
{
    if (t_destroyingFrames) {
        t_framesToDestroy.push_back(frame);
        return;
    }
    t_destroyingFrames = true;
    frame.destroy();
    while (!t_framesToDestroy.empty()) {
        auto next = t_framesToDestroy.back();
        t_framesToDestroy.pop_back();
        next.destroy();
    }
    t_destroyingFrames = false;
}

void ResumeFrame(std::coroutine_handle<> frame)
{
    void* outer = t_resumedFrame;
    while (frame) {
        t_resumedFrame = frame.address();
        frame.resume();
        frame = std::exchange(t_handedOver, {});
    }
    t_resumedFrame = outer;
}

void ContinueAfter(void* finishingFrame, std::coroutine_handle<> continuation)
{
    // Only the frame the innermost loop resumed may hand over: the loop is then right below
    // it on the stack and resumes the continuation before anything else runs.
    if (finishingFrame == t_resumedFrame) {
        t_handedOver = continuation;
        return;
    }
    ResumeFrame(continuation);
}

} // namespace detail
} // namespace engine
