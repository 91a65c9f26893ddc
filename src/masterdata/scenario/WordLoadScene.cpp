/*
 * Reads a script file as text and splits it into narration and speech paragraphs. LoadDocxFile
 * fetches the bytes, DecodeText turns them into UTF-8 according to their byte-order mark, and
 * SplitParagraphs walks the lines with a small state machine that is either inside an open speech
 * or not. The splitter compares raw UTF-8 byte sequences, so decoding has to come first. Read
 * failures are returned in the result's Error.
 */
#include "masterdata/scenario/WordLoadScene.h"

#include "engine/io/FileError.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/serial/Utf16.h"
#include "engine/serial/Utf8.h"

#include <utility>

namespace ostrel {
namespace {

// Far above any script; a larger file is refused before it is read.
constexpr size_t MaxScriptBytes = size_t(256) << 20;

constexpr std::string_view CommentMark = "\xEF\xBC\xA0"; // ＠
constexpr std::string_view SpeechOpen = "\xE3\x80\x8C"; // 「
constexpr std::string_view SpeechClose = "\xE3\x80\x8D"; // 」

size_t BomLength(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return 3;
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        return 2;
    case TextEncoding::Utf32LittleEndian:
    case TextEncoding::Utf32BigEndian:
        return 4;
    }
    return 0;
}

// Valid text is copied unchanged; otherwise it is rebuilt one code point at a time, so the result
// can be searched as UTF-8.
std::string SanitizeUtf8(std::string_view text)
{
    if (engine::serial::IsValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (engine::serial::CodePoint c : engine::serial::CodePoints(text)) {
        engine::serial::AppendUtf8(out, c.value);
    }
    return out;
}

// The engine's decoder takes little-endian input, so big-endian pairs are swapped in a copy first:
// 30 0C becomes 0C 30, which decodes to U+300C. An odd last byte has no partner and stays where it
// is.
std::string DecodeUtf16(std::span<const uint8_t> bytes, bool bigEndian)
{
    if (!bigEndian) {
        return engine::serial::DecodeUtf16Le(bytes);
    }
    std::vector<uint8_t> swapped(bytes.begin(), bytes.end());
    for (size_t i = 0; i + 1 < swapped.size(); i += 2) {
        std::swap(swapped[i], swapped[i + 1]);
    }
    return engine::serial::DecodeUtf16Le(swapped);
}

std::string DecodeUtf32(std::span<const uint8_t> bytes, bool bigEndian)
{
    std::string out;
    size_t i = 0;
    // Written as i + 3 < size because size - 3 would wrap around for inputs shorter than three
    // bytes.
    for (; i + 3 < bytes.size(); i += 4) {
        const uint32_t b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2], b3 = bytes[i + 3];
        const uint32_t value = bigEndian ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
        engine::serial::AppendUtf8(out, static_cast<char32_t>(value));
    }
    // One to three bytes left over cannot form a code unit and together become a single U+FFFD.
    if (i < bytes.size()) {
        engine::serial::AppendUtf8(out, U'\uFFFD');
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one
// is tested first. It follows that UTF-16 text whose first character is U+0000 is taken for
// UTF-32.
std::optional<TextEncoding> WordLoadScene::DetectEncodingFromBOM(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 2) {
        return std::nullopt;
    }
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        if (bytes.size() >= 4 && bytes[2] == 0x00 && bytes[3] == 0x00) {
            return TextEncoding::Utf32LittleEndian;
        }
        return TextEncoding::Utf16LittleEndian;
    }
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return TextEncoding::Utf16BigEndian;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return TextEncoding::Utf8;
    }
    if (bytes.size() >= 4 && bytes[0] == 0x00 && bytes[1] == 0x00 && bytes[2] == 0xFE && bytes[3] == 0xFF) {
        return TextEncoding::Utf32BigEndian;
    }
    return std::nullopt;
}

std::string WordLoadScene::DecodeText(std::span<const uint8_t> bytes)
{
    const std::optional<TextEncoding> encoding = DetectEncodingFromBOM(bytes);
    if (!encoding) {
        return SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Detection has already checked that the full mark is present, so the offset cannot exceed the
    // size; a file holding only a mark gives an empty body.
    const std::span<const uint8_t> body = bytes.subspan(BomLength(*encoding));
    switch (*encoding) {
    case TextEncoding::Utf8:
        return SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    case TextEncoding::Utf16LittleEndian:
        return DecodeUtf16(body, false);
    case TextEncoding::Utf16BigEndian:
        return DecodeUtf16(body, true);
    case TextEncoding::Utf32LittleEndian:
        return DecodeUtf32(body, false);
    case TextEncoding::Utf32BigEndian:
        return DecodeUtf32(body, true);
    }
    return {};
}

WordLoadScene::LoadResult WordLoadScene::LoadDocxFile(const std::filesystem::path& path)
{
    std::error_code error;
    // The error_code overload makes a failed status query return false instead of throwing, so it
    // ends in the same message as a missing file.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {{}, "ファイルが存在しません：" + path.string(), std::nullopt};
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = engine::ReadWholeFile(path, MaxScriptBytes);
    } catch (const engine::FileError& failure) {
        return {{}, failure.what(), std::nullopt};
    }
    return SplitParagraphs(DecodeText(bytes));
}

// For the lines "A「x" and "y」" the first sets the speaker to "A" and collects "「x\n"; the second
// closes the speech, giving the text "「x\ny」" with the brackets kept.
WordLoadScene::LoadResult WordLoadScene::SplitParagraphs(std::string_view text)
{
    LoadResult result;
    bool open = false;
    size_t openedAtLine = 0;
    std::string collected;
    std::optional<std::string> speaker;

    size_t lineNumber = 0;
    size_t position = 0;
    while (position < text.size()) {
        // A line ends at "\n", "\r\n" or a lone "\r", as a text reader splits them.
        size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(position, end - position);
        position = end;
        if (position < text.size()) {
            // "\r\n" is skipped as one ending; stepping by one would count an extra empty line and
            // shift the reported line number.
            position += (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n') ? 2 : 1;
        }
        ++lineNumber;

        // Blank and comment lines are left out even inside an open speech, yet they have already
        // been counted, so line numbers match the file.
        if (line.empty() || StartsWith(line, CommentMark)) {
            continue;
        }
        std::string_view working = line;
        if (!open) {
            const size_t bracket = line.find(SpeechOpen);
            // Outside a speech, a line with no opening bracket is narration, even if it holds a
            // closing one.
            if (bracket == std::string_view::npos) {
                result.Paragraphs.push_back({std::string(line), std::nullopt});
                continue;
            }
            // Only the name before the bracket is the speaker's; the name may recur in the speech.
            speaker = std::string(line.substr(0, bracket));
            working = line.substr(bracket);
            openedAtLine = lineNumber;
        }
        // The closing bracket ends the speech for the whole line: text after it stays in the same
        // paragraph. A speech opened and closed on one line never sets open.
        if (working.find(SpeechClose) != std::string_view::npos) {
            result.Paragraphs.push_back({collected + std::string(working), std::move(speaker)});
            collected.clear();
            // Moving from an optional leaves it engaged, so it is cleared explicitly.
            speaker.reset();
            open = false;
        } else {
            collected.append(working);
            collected.push_back('\n');
            open = true;
        }
    }
    if (open) {
        result.OpenSpeechLine = openedAtLine;
    }
    return result;
}

} // namespace ostrel
