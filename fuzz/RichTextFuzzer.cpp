// Rich-text tags over any text: the runs hold the visible text, counted as the UTF-8 helpers
// count it, and plain text keeps the source whole.

#include "FuzzInput.h"

#include "engine/serial/Utf8.h"
#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view source = fuzz::Text(data, size);
    engine::RichText text = engine::RichText::Parse(source);
    std::string visible = text.VisibleText();
    size_t counted = 0;
    for (const engine::RichTextRun& run : text.Runs()) {
        fuzz::Require(!run.text.empty(), "no run is empty");
        counted += engine::serial::CodePointCount(run.text);
    }
    fuzz::Require(visible.size() <= source.size(), "tags only remove text");
    fuzz::Require(static_cast<size_t>(text.VisibleCharacterCount()) == counted, "characters counted by the helpers");
    engine::RichText plain = engine::RichText::Plain(source);
    fuzz::Require(plain.VisibleText() == source, "plain text is the source");
    return 0;
}
