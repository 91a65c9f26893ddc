#pragma once

#include "engine/services/PreferenceStore.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The text form of a preference file, one value a line, closed by a line with the count of
// values and a checksum of everything before it, so that a truncated or damaged file is
// recognised instead of read as a shorter one:
//   ostrel-preferences 1
//   s <key> <value>        i <key> <decimal>        f <key> <8 hex digits of the bits>
//   end <count> <16 hex digits of the FNV-1a 64 checksum>
// Keys and string values escape bytes up to space, DEL and '%' as %XX.
class PreferenceFileFormat {
public:
    using Values = std::map<std::string, PreferenceStore::Value>;

    class FormatError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static std::string Encode(const Values& values);
    // Throws FormatError naming what is wrong.
    static Values Decode(std::string_view text);
};

} // namespace engine
