#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Text encodings a byte-order mark can name.
enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

// Splits a story script kept as plain text into paragraphs labelled with their speaker: a
// speech runs from the line holding 「 to the line holding 」, every other line is narration.
class WordLoadScene {
public:
    struct Paragraph {
        std::string Text; // lines joined by a line feed
        std::optional<std::string> Label; // the speaker; none for narration
    };

    struct LoadResult {
        std::vector<Paragraph> Paragraphs; // everything read up to the fault, if any
        std::optional<std::string> Error; // why the script could not be read whole
        // The line where a speech began that is still open at the end of the script; that
        // speech is dropped, every paragraph before it is kept.
        std::optional<size_t> OpenSpeechLine;
    };

    static LoadResult LoadDocxFile(const std::filesystem::path& path);
    // The same split over text already in memory (UTF-8).
    static LoadResult SplitParagraphs(std::string_view text);

    static std::optional<TextEncoding> DetectEncodingFromBOM(std::span<const uint8_t> bytes);
    // Decodes bytes to UTF-8 the way a text reader does: a byte-order mark picks the encoding and
    // is dropped, no mark means UTF-8; malformed sequences become U+FFFD.
    static std::string DecodeText(std::span<const uint8_t> bytes);
};

} // namespace ostrel
