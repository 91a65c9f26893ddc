// The preference file's text form: values that decode encode to text that decodes to the same
// encoding (compared as text: a NaN value is not equal to itself).

#include "FuzzInput.h"

#include "engine/services/PreferenceFileFormat.h"

using engine::PreferenceFileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PreferenceFileFormat::Values values;
    try {
        values = PreferenceFileFormat::Decode(fuzz::Text(data, size));
    } catch (const PreferenceFileFormat::FormatError&) {
        return 0;
    }
    std::string text = PreferenceFileFormat::Encode(values);
    fuzz::Require(PreferenceFileFormat::Encode(PreferenceFileFormat::Decode(text)) == text,
        "decoded values encode to what they decode from");
    return 0;
}
