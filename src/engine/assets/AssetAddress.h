#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Addresses are names inside the asset catalog, written with '/' between parts. Only
// relative names that stay inside the catalog are valid, so a provider can join one to its
// root directory without escaping it.
class AssetAddress {
public:
    // Why the address is unusable, or nothing when it is fine: empty, holding a NUL,
    // absolute, or with a ".." part.
    static std::optional<std::string> Problem(std::string_view address);
    static bool IsValid(std::string_view address) { return !Problem(address); }
    // Printable form for messages: control bytes escaped, overlong addresses shortened.
    static std::string Quote(std::string_view address);
};

} // namespace engine
