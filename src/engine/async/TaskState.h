#pragma once

#include "engine/async/Cancellation.h"
#include "engine/async/TaskMemory.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace engine {

// Called with the fault of a task that nobody can observe any more: a forgotten task, or a
// faulted task dropped without being awaited. Runs on the main thread, where tasks complete.
// Cancellations are not faults. The default handler writes the fault to the engine log.
void SetUnobservedFaultHandler(std::function<void(std::exception_ptr)> handler);

namespace detail {

void ReportUnobservedFault(std::exception_ptr fault);

// Destroys a suspended frame whose resumer went away. Frames abandoned while one is being
// destroyed (its continuation, and that one's) are queued and destroyed one after another by
// the outermost call, so a long chain never deepens the stack.
void DestroyAbandonedFrame(std::coroutine_handle<> frame);

// Destroys a frame later, from the frame loop, because it is inside its own resumption now.
void DestroyFrameLater(std::coroutine_handle<> frame);

// Resumes a frame and then, one after another, each awaiting frame that the finishing ones
// hand over, so that a long chain of completions never deepens the stack.
void ResumeFrame(std::coroutine_handle<> frame);
// Called by a finishing frame with the frame that awaited it: hands it over to the loop in
// ResumeFrame that resumed the finishing frame, or resumes it through a new one.
void ContinueAfter(void* finishingFrame, std::coroutine_handle<> continuation);

enum class TaskStatus : uint8_t { Running, Succeeded, Faulted, Canceled, Abandoned };

// The outcome of one task, shared by its producer (coroutine or completion source) and its
// consumer (the Task handle). The state owns the frame that awaits it: completing resumes
// that frame, abandoning destroys it. Main thread only, so the counts are plain integers.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    static void* operator new(size_t size) { return AllocateTaskBlock(size); }
    static void operator delete(void* state, size_t size) { FreeTaskBlock(state, size); }
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    TaskStatus Status() const { return _status; }
    bool IsCompleted() const
    {
        return _status == TaskStatus::Succeeded || _status == TaskStatus::Faulted || _status == TaskStatus::Canceled;
    }

    void AddConsumer() { _counts += Consumer; }
    // The last consumer of a fault nobody observed reports it. True when nothing refers to
    // the state any more: the caller, which knows its type, deletes it.
    [[nodiscard]] bool ReleaseConsumer()
    {
        _counts -= Consumer;
        if (Consumers() == 0 && _status == TaskStatus::Faulted && !_observed) {
            _observed = true;
            ReportUnobservedFault(_exception);
        }
        return IsUnused();
    }
    void AddProducer() { _counts += Producer; }
    // A state whose last producer goes without completing it is abandoned. True as above.
    [[nodiscard]] bool ReleaseProducer()
    {
        _counts -= Producer;
        if (_counts < Producer && _status == TaskStatus::Running) {
            // The awaiting frame holds a consumer count; keep the state while that frame goes.
            _counts += Consumer;
            Abandon();
            _counts -= Consumer;
        }
        return IsUnused();
    }

    // Takes ownership of the awaiting frame.
    void SetContinuation(std::coroutine_handle<> frame)
    {
        if (_continuation || _consumed)
            throw std::logic_error("a task can be awaited only once");
        if (_status == TaskStatus::Abandoned) {
            DestroyFrameLater(frame);
            return;
        }
        _continuation = frame;
    }

    // Records a failure; an OperationCanceledException makes the outcome a cancellation.
    void SetException(std::exception_ptr exception)
    {
        _exception = std::move(exception);
        _canceled = false;
        try {
            std::rethrow_exception(_exception);
        } catch (const OperationCanceledException&) {
            _canceled = true;
        } catch (...) {
        }
    }

    // Publishes the outcome recorded before and hands back the frame to resume, if any.
    [[nodiscard]] std::coroutine_handle<> Finish()
    {
        _status = !_exception ? TaskStatus::Succeeded : _canceled ? TaskStatus::Canceled : TaskStatus::Faulted;
        if (_status == TaskStatus::Faulted && Consumers() == 0 && !_observed) {
            _observed = true;
            ReportUnobservedFault(_exception);
        }
        return std::exchange(_continuation, {});
    }

    void Abandon()
    {
        _status = TaskStatus::Abandoned;
        if (auto frame = std::exchange(_continuation, {}))
            DestroyAbandonedFrame(frame);
    }

    // Marks the result taken; rethrows a failure.
    void Consume()
    {
        if (_consumed)
            throw std::logic_error("a task can be awaited only once");
        if (!IsCompleted())
            throw std::logic_error("the task has not completed");
        _consumed = true;
        _observed = true;
        if (_exception)
            std::rethrow_exception(_exception);
    }

    // A completion source hands out its task once.
    bool TakeTaskHandle() { return !std::exchange(_handleTaken, true); }

protected:
    ~TaskStateBase() = default;

private:
    // Both counts in one word, read and written whole: the compiler tests them together, and a
    // narrower write followed by that wider read would stall the processor.
    static constexpr uint64_t Consumer = 1;
    static constexpr uint64_t Producer = uint64_t(1) << 32;
    uint64_t Consumers() const { return _counts & (Producer - 1); }
    bool IsUnused() const { return _counts == 0; }

    uint64_t _counts = 0;
    TaskStatus _status = TaskStatus::Running;
    bool _canceled = false;
    bool _observed = false;
    bool _consumed = false;
    bool _handleTaken = false;
    std::exception_ptr _exception;
    std::coroutine_handle<> _continuation;
};

template <class T> class TaskState final : public TaskStateBase {
public:
    template <class U> void SetValue(U&& value) { _value.emplace(std::forward<U>(value)); }
    T TakeValue()
    {
        Consume();
        return std::move(*_value);
    }

private:
    std::optional<T> _value;
};

template <> class TaskState<void> final : public TaskStateBase {
public:
    void TakeValue() { Consume(); }
};

// Counted reference to a state, either as consumer or as producer.
template <class T, bool Producer> class StateRef {
public:
    StateRef() = default;
    static StateRef Create() { return StateRef(new TaskState<T>()); }
    StateRef(const StateRef& other) : _state(other._state) { Add(); }
    StateRef(StateRef&& other) noexcept : _state(std::exchange(other._state, nullptr)) { }
    StateRef& operator=(StateRef other) noexcept
    {
        std::swap(_state, other._state);
        return *this;
    }
    ~StateRef() { Reset(); }

    template <bool OtherRole> explicit StateRef(const StateRef<T, OtherRole>& other) : _state(other.Get()) { Add(); }

    void Reset()
    {
        if (auto state = std::exchange(_state, nullptr)) {
            bool unused;
            if constexpr (Producer)
                unused = state->ReleaseProducer();
            else
                unused = state->ReleaseConsumer();
            if (unused)
                delete state;
        }
    }
    TaskState<T>* Get() const { return _state; }
    TaskState<T>* operator->() const { return _state; }
    explicit operator bool() const { return _state != nullptr; }

private:
    explicit StateRef(TaskState<T>* state) : _state(state) { Add(); }
    void Add()
    {
        if (!_state)
            return;
        if constexpr (Producer)
            _state->AddProducer();
        else
            _state->AddConsumer();
    }

    TaskState<T>* _state = nullptr;
};

template <class T> using ConsumerRef = StateRef<T, false>;
template <class T> using ProducerRef = StateRef<T, true>;

} // namespace detail
} // namespace engine
