/*
 * Rejects a null starting database, so later edits can dereference the held pointer without
 * checking it.
 */
#include "masterdata/database/ImmutableBuilder.h"

namespace ostrel {

ImmutableBuilder::ImmutableBuilder(std::shared_ptr<const MemoryDatabase> memory) : _memory(std::move(memory))
{
    if (!_memory) {
        throw std::invalid_argument("ImmutableBuilder needs a database");
    }
}

} // namespace ostrel
