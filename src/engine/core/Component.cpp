/*
 * Turns the enabled flag, the node's activity and destruction into paired callbacks.
 * RefreshEnabled compares the wanted state with _enableCalled and calls OnEnable or OnDisable when
 * they differ. RunDestroyCallbacks ends that pairing for good, whatever the callbacks throw.
 */
#include "engine/core/Component.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

#include <exception>
#include <stdexcept>

namespace engine {

Component::Component() : _node(Node::ConstructingNode())
{
    if (!_node)
        throw std::logic_error("components are made by Node::AddComponent");
}

Component::~Component()
{
    // The updater's walk then finds null instead of a dead component.
    if (_updateSlot)
        *_updateSlot = nullptr;
}

FrameLoop& Component::Loop() const
{
    return _node->Loop();
}

Transform& Component::GetTransform() const
{
    return _node->GetTransform();
}

RectTransform* Component::GetRectTransform() const
{
    return _node->GetRectTransform();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    RefreshEnabled();
}

void Component::RefreshEnabled()
{
    if (!_created)
        return;
    bool shouldBeEnabled = _enabled && !_destroying && _node->ActiveInHierarchy();
    if (shouldBeEnabled == _enableCalled)
        return;
    // Recorded before the callback, so an OnEnable that calls SetEnabled(false) gets its OnDisable
    // at once, nested inside it.
    _enableCalled = shouldBeEnabled;
    if (shouldBeEnabled)
        OnEnable();
    else
        OnDisable();
}

void Component::RunDestroyCallbacks()
{
    if (_destroying)
        return;
    // Set first: a nested call returns at once, and enabling from a callback can't bring OnEnable
    // back.
    _destroying = true;
    // The component ends even when a callback throws; the exception is passed on after.
    std::exception_ptr error;
    if (_enableCalled) {
        _enableCalled = false;
        try {
            OnDisable();
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (_created) {
        try {
            OnDestroy();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    _destroyed = true;
    if (_updateSlot) {
        *_updateSlot = nullptr;
        _updateSlot = nullptr;
    }
    EndLife();
    if (error)
        std::rethrow_exception(error);
}

} // namespace engine
