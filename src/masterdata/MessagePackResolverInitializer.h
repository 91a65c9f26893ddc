#pragma once

namespace ostrel {

// Installs the client's serializer configuration once, before the first scene loads.
class MessagePackResolverInitializer {
public:
    // The serializer's standard options without compression become the process-wide
    // defaults. A later install is refused by the serializer and ignored here; nothing throws.
    static void SetupMessagePackResolver();
};

} // namespace ostrel
