// The UTF-8 and UTF-16 helpers over any bytes: lengths agree with the conversions, valid text
// survives UTF-16, conversions give valid UTF-8, and ordinal order is that of the code units.

#include "FuzzInput.h"

#include "engine/serial/Utf16.h"
#include "engine/serial/Utf8.h"

#include <algorithm>

using namespace engine::serial;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzz::Text(data, size);
    std::u16string units = ToUtf16(text);
    fuzz::Require(Utf16Length(text) == units.size(), "UTF-16 length is the converted length");
    std::string back = FromUtf16(units);
    fuzz::Require(IsValidUtf8(back), "UTF-16 converts to valid UTF-8");
    fuzz::Require(!IsValidUtf8(text) || back == text, "valid text survives UTF-16");
    fuzz::Require(CodePointCount(back) == CodePointCount(text), "replacement keeps one character per bad byte");
    fuzz::Require(IsValidUtf8(DecodeUtf16Le(fuzz::Bytes(data, size))), "UTF-16LE decodes to valid UTF-8");

    size_t half = size / 2;
    std::string_view a = text.substr(0, half);
    std::string_view b = text.substr(half);
    int order = CompareOrdinal(a, b);
    fuzz::Require((order == 0) == (a == b), "ordinal equality is byte equality");
    if (IsValidUtf8(a) && IsValidUtf8(b)) {
        std::u16string unitsA = ToUtf16(a);
        std::u16string unitsB = ToUtf16(b);
        int expected = (unitsA > unitsB) - (unitsA < unitsB);
        fuzz::Require((order > 0) - (order < 0) == expected, "ordinal order is code-unit order");
    }

    size_t start = size > 0 ? data[0] % (units.size() + 1) : 0;
    size_t count = size > 1 ? data[1] : 0;
    // Bad bytes are carried into a substring as they were; valid text gives the UTF-16 cut.
    std::string cut = Utf16Substring(text, start, count);
    fuzz::Require(!IsValidUtf8(text) || cut == FromUtf16(std::u16string_view(units).substr(start, count)),
        "a UTF-16 substring is the text's units cut");
    size_t points = CodePointCount(text);
    std::string_view part = CodePointSubstring(text, std::min(start, points), count);
    fuzz::Require(CodePointCount(part) == std::min(count, points - std::min(start, points)),
        "a code-point substring holds the asked count");
    return 0;
}
