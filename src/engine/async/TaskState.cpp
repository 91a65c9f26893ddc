#include "engine/async/TaskState.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

namespace {

void WriteFaultToStderr(std::exception_ptr fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "Unobserved task fault: %s\n", exception.what());
    } catch (...) {
        std::fprintf(stderr, "Unobserved task fault of a non-standard exception type\n");
    }
}

std::function<void(std::exception_ptr)>& FaultHandler()
{
    static std::function<void(std::exception_ptr)> handler = WriteFaultToStderr;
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
    FaultHandler() = handler ? std::move(handler) : WriteFaultToStderr;
}

namespace detail {

void ReportUnobservedFault(std::exception_ptr fault)
{
    // Reached from frame completion and destructors, where nothing can take an exception.
    try {
        FaultHandler()(fault);
    } catch (...) {
        std::fprintf(stderr, "The unobserved-fault handler threw\n");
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
