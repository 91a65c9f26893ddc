/*
 * Forwards Clipboard's static accessors to its ServiceSlot, moving the installed pointer in and
 * passing the label "clipboard" on lookup.
 */
#include "engine/services/Clipboard.h"

#include "engine/services/ServiceSlot.h"

namespace engine {

std::shared_ptr<Clipboard> Clipboard::Current()
{
    return ServiceSlot<Clipboard>::Current("clipboard");
}

std::shared_ptr<Clipboard> Clipboard::Install(std::shared_ptr<Clipboard> clipboard)
{
    return ServiceSlot<Clipboard>::Install(std::move(clipboard));
}

} // namespace engine
