#include "masterdata/scenario/Story.h"

#include "engine/serial/Utf16.h"
#include "engine/serial/Utf8.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace ostrel {
namespace {

constexpr std::string_view HighlightOpen = "><color=#fff958>";
constexpr std::string_view LogClose = "</color></link></ruby>";
constexpr std::string_view RubyOpen = "<ruby=";
constexpr std::string_view RubyClose = "</ruby>";

bool IsEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

// Deletes every match of a pattern; `match` gives the end of a match starting at a position.
template <class Match> std::string RemoveMatches(std::string_view text, Match match)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (const std::optional<size_t> end = match(text, i)) {
            i = *end;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// "<ruby=.+?>": the reading runs to the first '>' after at least one character, within a line.
std::optional<size_t> MatchRubyOpen(std::string_view text, size_t at)
{
    if (text.substr(at, RubyOpen.size()) != RubyOpen) {
        return std::nullopt;
    }
    const size_t reading = at + RubyOpen.size();
    for (size_t q = reading + 1; q < text.size(); ++q) {
        if (IsLineBreak(text[q - 1])) {
            return std::nullopt;
        }
        if (text[q] == '>') {
            return q + 1;
        }
    }
    return std::nullopt;
}

// "<ruby=.+?><link=[0-9]+?><color=#fff958>": a ruby opening followed by a link opening.
std::optional<size_t> MatchLogOpen(std::string_view text, size_t at)
{
    if (text.substr(at, RubyOpen.size()) != RubyOpen) {
        return std::nullopt;
    }
    constexpr std::string_view LinkOpen = "><link=";
    const size_t reading = at + RubyOpen.size();
    for (size_t q = reading + 1; q < text.size(); ++q) {
        if (IsLineBreak(text[q - 1])) {
            return std::nullopt;
        }
        if (text.substr(q, LinkOpen.size()) != LinkOpen) {
            continue;
        }
        size_t digits = q + LinkOpen.size();
        const size_t first = digits;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            ++digits;
        }
        if (digits > first && text.substr(digits, HighlightOpen.size()) == HighlightOpen) {
            return digits + HighlightOpen.size();
        }
    }
    return std::nullopt;
}

std::optional<size_t> MatchLiteral(std::string_view text, size_t at, std::string_view literal)
{
    if (text.substr(at, literal.size()) == literal) {
        return at + literal.size();
    }
    return std::nullopt;
}

// Removes the tags this tagging writes, so that tagging again starts from the plain text.
std::string RemoveOldTags(std::string_view message)
{
    std::string text = RemoveMatches(message, MatchLogOpen);
    text = RemoveMatches(text, [](std::string_view t, size_t at) { return MatchLiteral(t, at, LogClose); });
    text = RemoveMatches(text, MatchRubyOpen);
    return RemoveMatches(text, [](std::string_view t, size_t at) { return MatchLiteral(t, at, RubyClose); });
}

// Wraps every occurrence of `value` that is not already inside a ruby; searches ordinally.
void TagWord(std::string& text, std::string_view value, std::string_view open, std::string_view close)
{
    size_t position = 0;
    while (true) {
        const size_t occurrence = text.find(value, position);
        if (occurrence == std::string::npos) {
            return;
        }
        const size_t nextClose = text.find(RubyClose, occurrence);
        const size_t nextOpen = text.find(RubyOpen, occurrence);
        if (nextClose != std::string::npos && (nextOpen == std::string::npos || nextOpen > nextClose)) {
            // Inside a ruby already: go on after its closing tag, which always moves forward.
            position = nextClose + RubyClose.size();
            continue;
        }
        text.insert(occurrence + value.size(), close);
        text.insert(occurrence, open);
        position = occurrence + open.size() + value.size() + close.size();
    }
}

std::vector<std::string_view> SplitAtComma(std::string_view text)
{
    std::vector<std::string_view> items;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

void Story::ApplyDictionaryWordList(const std::vector<const MasterDictionaryWord*>& given)
{
    // Longest first, by UTF-16 length as the authoring side counts; ties keep the given order.
    std::vector<std::pair<size_t, const MasterDictionaryWord*>> byLength;
    byLength.reserve(given.size());
    for (const MasterDictionaryWord* word : given) {
        byLength.emplace_back(word->Value() ? engine::serial::Utf16Length(*word->Value()) : 0, word);
    }
    std::stable_sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const MasterDictionaryWord*> words;
    words.reserve(byLength.size());
    for (const auto& entry : byLength) {
        words.push_back(entry.second);
    }
    for (Paragraph& paragraph : Paragraphs) {
        if (IsEmpty(paragraph.Message)) {
            continue;
        }
        std::string message = engine::serial::ReplaceAll(*paragraph.Message, "\r", "");
        message = RemoveOldTags(message);
        std::string log = message;

        std::optional<std::vector<std::string_view>> allowed;
        if (!IsEmpty(paragraph.ValidDictionaryWords)) {
            allowed = SplitAtComma(*paragraph.ValidDictionaryWords);
        }
        for (const MasterDictionaryWord* word : words) {
            if (IsEmpty(word->Value())) {
                continue;
            }
            const std::string& value = *word->Value();
            if (allowed && std::find(allowed->begin(), allowed->end(), value) == allowed->end()) {
                continue;
            }
            const std::string rubyOpen = std::string(RubyOpen) + word->Ruby().value_or("") + ">";
            TagWord(message, value, rubyOpen, RubyClose);
            if (IsEmpty(word->Description())) {
                TagWord(log, value, rubyOpen, RubyClose);
            } else {
                const std::string logOpen
                    = rubyOpen + "<link=" + std::to_string(word->Id()) + std::string(HighlightOpen);
                TagWord(log, value, logOpen, LogClose);
            }
        }
        paragraph.Message = std::move(message);
        paragraph.LogMessage = std::move(log);
    }
}

} // namespace ostrel
