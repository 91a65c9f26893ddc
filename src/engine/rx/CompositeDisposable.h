#pragma once

#include "engine/rx/IDisposable.h"

#include <cstddef>
#include <vector>

namespace engine {

// A group of disposables that end together. Destroying the group disposes it too, so
// subscriptions that capture their owner cannot outlive it. Main thread only.
class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() override;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    // Once the group is disposed, whatever is added is disposed at once.
    void Add(DisposablePtr disposable);
    // Takes an entry out without disposing it; false if it was not in the group.
    bool Remove(const DisposablePtr& disposable);
    // Disposes the entries in the order they were added; the group stays usable.
    void Clear();
    // Disposes the entries and every later addition.
    void Dispose() override;

    bool IsDisposed() const { return _disposed; }
    size_t Count() const { return _entries.size(); }

private:
    std::vector<DisposablePtr> _entries;
    bool _disposed = false;
};

} // namespace engine
