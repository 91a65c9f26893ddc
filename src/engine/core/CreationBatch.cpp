/*
 * Keeps one outermost batch per thread and creates the components it holds when it completes. A
 * nested batch only remembers that an outer one exists, so completing it creates nothing.
 */
#include "engine/core/CreationBatch.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"

#include <exception>

namespace engine {

namespace {

thread_local CreationBatch* t_outermostBatch = nullptr;

} // namespace

CreationBatch::CreationBatch() : _outer(t_outermostBatch)
{
    if (!_outer)
        t_outermostBatch = this;
}

CreationBatch::~CreationBatch()
{
    // An exception leaving a destructor would end the program.
    try {
        Complete();
    } catch (...) {
    }
}

CreationBatch* CreationBatch::Current()
{
    return t_outermostBatch;
}

void CreationBatch::Complete()
{
    if (_completed)
        return;
    // Set before any callback runs, so the destructor that follows a throwing Complete does
    // nothing more.
    _completed = true;
    if (_outer)
        return;
    // Components added by the callbacks below are created at once, as outside a batch.
    t_outermostBatch = nullptr;
    std::exception_ptr firstError;
    for (size_t i = 0; i < _held.size(); ++i) {
        Component* component = _held[i].Get();
        if (!component)
            continue;
        try {
            component->GetNode().CreateHeld(*component);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    _held.clear();
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace engine
