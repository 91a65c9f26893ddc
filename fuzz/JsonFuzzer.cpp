// JSON text: whatever parses dumps to text that parses to an equal value and dumps the same.

#include "FuzzInput.h"

#include "engine/serial/CodecError.h"
#include "engine/serial/Json.h"

namespace Json = engine::serial::Json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json value;
    try {
        value = Json::Parse(fuzz::Text(data, size));
    } catch (const engine::serial::CodecError&) {
        return 0;
    }
    std::string text;
    try {
        text = Json::Dump(value);
    } catch (const engine::serial::CodecError&) {
        // Strings that are not UTF-8 parse but do not dump.
        return 0;
    }
    nlohmann::json again = Json::Parse(text);
    fuzz::Require(again == value, "dumped text parses to the same value");
    fuzz::Require(Json::Dump(again) == text, "dumping is stable");
    return 0;
}
