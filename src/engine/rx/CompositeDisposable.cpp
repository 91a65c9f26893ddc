/*
 * Holds disposables and ends them together, with the destructor and Dispose both going through
 * Clear.
 */
#include "engine/rx/CompositeDisposable.h"

#include <algorithm>
#include <utility>

namespace engine {

CompositeDisposable::~CompositeDisposable()
{
    Dispose();
}

void CompositeDisposable::Add(DisposablePtr disposable)
{
    if (!disposable)
        return;
    if (_disposed) {
        // Storing it instead would leave it undisposed until another Clear or the destructor.
        disposable->Dispose();
        return;
    }
    _entries.push_back(std::move(disposable));
}

bool CompositeDisposable::Remove(const DisposablePtr& disposable)
{
    auto position = std::find(_entries.begin(), _entries.end(), disposable);
    if (position == _entries.end())
        return false;
    _entries.erase(position);
    return true;
}

void CompositeDisposable::Clear()
{
    // Taken out first: an entry's Dispose may add to or remove from this group.
    auto entries = std::exchange(_entries, {});
    for (auto& entry : entries)
        entry->Dispose();
}

void CompositeDisposable::Dispose()
{
    // Set before Clear, so anything an entry adds during its own Dispose is disposed at once.
    _disposed = true;
    Clear();
}

} // namespace engine
