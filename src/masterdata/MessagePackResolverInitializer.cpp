#include "masterdata/MessagePackResolverInitializer.h"

#include "engine/serial/Serializer.h"

namespace ostrel {

void MessagePackResolverInitializer::SetupMessagePackResolver()
{
    // Row arrays and records need no registration: their formatters are chosen at compile
    // time, with the master tables' row arrays served by MasterTableResolver.
    try {
        engine::serial::Serializer::InstallDefaultOptions(engine::serial::Options {});
    } catch (...) {
        // The configuration installed first stays in force; a failed repeat changes nothing.
    }
}

} // namespace ostrel
