#include "engine/async/Cancellation.h"

#include <cstdint>
#include <utility>

namespace engine {

namespace detail {

// The callbacks live in reusable slots linked in registration order, so a registration
// leaves in constant time and a long-lived source holds only the callbacks still waiting.
// A registration names its slot by index and id: once Cancel has run and freed the slot,
// the id no longer matches.
class CancellationState {
public:
    bool cancelled = false;
    // Registrations into parent tokens; unregistered when this state goes.
    std::vector<CancellationRegistration> links;

    CancellationRegistration Add(const std::shared_ptr<CancellationState>& self, std::function<void()> callback)
    {
        size_t index;
        if (_free.empty()) {
            index = _slots.size();
            _slots.emplace_back();
        } else {
            index = _free.back();
            _free.pop_back();
        }
        Slot& slot = _slots[index];
        slot.id = _nextId++;
        slot.callback = std::move(callback);
        slot.previous = _tail;
        slot.next = None;
        (_tail == None ? _head : _slots[_tail].next) = index;
        _tail = index;
        return CancellationRegistration(self, index, slot.id);
    }

    void Remove(size_t index, uint64_t id)
    {
        if (index < _slots.size() && _slots[index].id == id)
            Release(index);
    }

    size_t Count() const { return _slots.size() - _free.size(); }

    void Cancel()
    {
        if (cancelled)
            return;
        cancelled = true;
        std::exception_ptr first;
        // Registering on a cancelled state runs at once instead of adding, and a callback may
        // unregister any other: take the head afresh each time.
        while (_head != None) {
            auto callback = std::move(_slots[_head].callback);
            Release(_head);
            try {
                callback();
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        links.clear();
        if (first)
            std::rethrow_exception(first);
    }

private:
    static constexpr size_t None = SIZE_MAX;

    struct Slot {
        uint64_t id = 0; // 0 while free
        std::function<void()> callback;
        size_t previous = None;
        size_t next = None;
    };

    void Release(size_t index)
    {
        Slot& slot = _slots[index];
        (slot.previous == None ? _head : _slots[slot.previous].next) = slot.next;
        (slot.next == None ? _tail : _slots[slot.next].previous) = slot.previous;
        slot.id = 0;
        slot.callback = nullptr;
        _free.push_back(index);
    }

    std::vector<Slot> _slots;
    std::vector<size_t> _free;
    size_t _head = None;
    size_t _tail = None;
    uint64_t _nextId = 1;
};

} // namespace detail

CancellationRegistration::CancellationRegistration(
    std::weak_ptr<detail::CancellationState> state, size_t slot, uint64_t id)
    : _state(std::move(state)), _slot(slot), _id(id)
{
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _slot(other._slot), _id(std::exchange(other._id, 0))
{
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept
{
    if (this != &other) {
        Unregister();
        _state = std::move(other._state);
        _slot = other._slot;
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
        state->Remove(_slot, _id);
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
    return _state->Add(_state, std::move(callback));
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

size_t CancellationTokenSource::RegistrationCount() const
{
    return _state->Count();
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
