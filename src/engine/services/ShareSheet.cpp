/*
 * Forwards the static accessors to the share sheet's own ServiceSlot, which does the locking and
 * throws when empty.
 */
#include "engine/services/ShareSheet.h"

#include "engine/services/ServiceSlot.h"

namespace engine {

std::shared_ptr<ShareSheet> ShareSheet::Current()
{
    return ServiceSlot<ShareSheet>::Current("share sheet");
}

std::shared_ptr<ShareSheet> ShareSheet::Install(std::shared_ptr<ShareSheet> sheet)
{
    return ServiceSlot<ShareSheet>::Install(std::move(sheet));
}

} // namespace engine
