/*
 * Turns each call into one event at the end of a shared list, so events come out in the order the
 * calls were made. Poll hands over the whole batch.
 */
#include "engine/ui/InputQueue.h"

namespace engine {

void InputQueue::PointerDown(Vector2 position, int pointerId)
{
    Push({InputEventKind::PointerDown, pointerId, position, {}});
}

void InputQueue::PointerMove(Vector2 position, int pointerId)
{
    Push({InputEventKind::PointerMove, pointerId, position, {}});
}

void InputQueue::PointerUp(Vector2 position, int pointerId)
{
    Push({InputEventKind::PointerUp, pointerId, position, {}});
}

void InputQueue::BackKey()
{
    Push({InputEventKind::BackKey, 0, {}, {}});
}

void InputQueue::TypeText(std::string text)
{
    Push({InputEventKind::Text, 0, {}, std::move(text)});
}

void InputQueue::Backspace()
{
    Push({InputEventKind::Backspace, 0, {}, {}});
}

void InputQueue::Submit()
{
    Push({InputEventKind::Submit, 0, {}, {}});
}

std::vector<InputEvent> InputQueue::Poll()
{
    // Swapping leaves the queue empty, so an event pushed while this batch is being delivered
    // waits for the next Poll.
    std::vector<InputEvent> events;
    events.swap(_events);
    return events;
}

} // namespace engine
