#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

// Ends a wait or task that was cancelled through its token.
class OperationCanceledException : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

namespace detail {
class CancellationState;
}

// Unregisters its callback when destroyed. Empty when the token could never be cancelled or
// was already cancelled at registration (the callback then ran at once).
class [[nodiscard]] CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, size_t slot, uint64_t id);
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration();

    // A callback that has not run yet never will.
    void Unregister();

private:
    std::weak_ptr<detail::CancellationState> _state;
    size_t _slot = 0;
    uint64_t _id = 0;
};

// A view of a source's cancellation. The default token is never cancelled.
// Tokens, like their sources, belong to the main thread.
class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state);

    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return _state != nullptr; }
    // Throws OperationCanceledException once cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // The callback runs inside Cancel(), in registration order; at once if already cancelled.
    CancellationRegistration Register(std::function<void()> callback) const;

private:
    std::shared_ptr<detail::CancellationState> _state;
};

// Copies share one source: cancelling any of them cancels every token they handed out.
class CancellationTokenSource {
public:
    CancellationTokenSource();

    // Runs the registered callbacks once, in registration order. If any of them throws, the
    // rest still run and the first exception is rethrown afterwards.
    void Cancel();
    bool IsCancellationRequested() const;
    CancellationToken Token() const;
    // Callbacks registered on its tokens that have neither run nor been unregistered.
    size_t RegistrationCount() const;

    // A source that is cancelled as soon as any of the given tokens is (at once if one already is).
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinked(const std::vector<CancellationToken>& tokens);
    template <class... Tokens> static CancellationTokenSource CreateLinked(const Tokens&... tokens)
    {
        return CreateLinked(std::vector<CancellationToken> {tokens...});
    }

private:
    std::shared_ptr<detail::CancellationState> _state;
};

} // namespace engine
