#include "engine/async/Cancellation.h"

#include <utility>

namespace engine {

namespace detail {

class CancellationState {
public:
    bool cancelled = false;
    // Registrations into parent tokens; unregistered when this state goes.
    std::vector<CancellationRegistration> links;

    uint64_t Add(std::function<void()> callback)
    {
        uint64_t id = _nextId++;
        _callbacks.push_back({id, std::move(callback)});
        return id;
    }

    void Remove(uint64_t id)
    {
        // Cleared in place: Cancel may be walking the list by index right now.
        for (auto& entry : _callbacks)
            if (entry.id == id) {
                entry.callback = nullptr;
                return;
            }
    }

    void Cancel()
    {
        if (cancelled)
            return;
        cancelled = true;
        std::exception_ptr first;
        // Registering on a cancelled state runs at once instead of appending, so the size is fixed.
        for (size_t i = 0; i < _callbacks.size(); ++i) {
            auto callback = std::move(_callbacks[i].callback);
            _callbacks[i].callback = nullptr;
            if (!callback)
                continue;
            try {
                callback();
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        _callbacks.clear();
        links.clear();
        if (first)
            std::rethrow_exception(first);
    }

private:
    struct Entry {
        uint64_t id;
        std::function<void()> callback;
    };
    std::vector<Entry> _callbacks;
    uint64_t _nextId = 1;
};

} // namespace detail

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state, uint64_t id)
    : _state(std::move(state)), _id(id)
{
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0))
{
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept
{
    if (this != &other) {
        Unregister();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration()
{
    Unregister();
}

void CancellationRegistration::Unregister()
{
    if (auto state = _state.lock())
        state->Remove(_id);
    _state.reset();
    _id = 0;
}

CancellationToken::CancellationToken(std::shared_ptr<detail::CancellationState> state) : _state(std::move(state))
{
}

bool CancellationToken::IsCancellationRequested() const
{
    return _state && _state->cancelled;
}

void CancellationToken::ThrowIfCancellationRequested() const
{
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const
{
    if (!_state || !callback)
        return {};
    if (_state->cancelled) {
        callback();
        return {};
    }
    return CancellationRegistration(_state, _state->Add(std::move(callback)));
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>())
{
}

void CancellationTokenSource::Cancel()
{
    // Keep the state alive even if a callback drops the last copy of this source.
    auto state = _state;
    state->Cancel();
}

bool CancellationTokenSource::IsCancellationRequested() const
{
    return _state->cancelled;
}

CancellationToken CancellationTokenSource::Token() const
{
    return CancellationToken(_state);
}

CancellationTokenSource CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens)
{
    return CreateLinked(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinked(const std::vector<CancellationToken>& tokens)
{
    CancellationTokenSource linked;
    // The parents hold the linked state weakly: a linked source nobody keeps does not live on in them.
    std::weak_ptr<detail::CancellationState> weak = linked._state;
    for (const auto& token : tokens) {
        if (linked._state->cancelled)
            break;
        auto registration = token.Register([weak] {
            if (auto state = weak.lock())
                state->Cancel();
        });
        linked._state->links.push_back(std::move(registration));
    }
    return linked;
}

} // namespace engine
