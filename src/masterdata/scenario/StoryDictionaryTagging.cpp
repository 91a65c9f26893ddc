#include "masterdata/scenario/Story.h"

#include "masterdata/scenario/DictionaryWordSearch.h"

#include "engine/serial/Utf16.h"
#include "engine/serial/Utf8.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace ostrel {
namespace {

constexpr std::string_view RubyOpen = "<ruby=";
constexpr std::string_view RubyClose = "</ruby>";
constexpr std::string_view LinkOpen = "<link=";
constexpr std::string_view HighlightOpen = "><color=#fff958>";
constexpr std::string_view LogClose = "</color></link></ruby>";
constexpr std::string_view StrayLogClose = "</link></ruby>";

bool IsEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

// Deletes every match of a pattern in one left-to-right pass; `match` gives the end of a match
// starting at a position. Every pattern here starts with '<'.
template <class Match> std::string RemoveMatches(std::string_view text, Match match)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t tag = std::min(text.find('<', i), text.size());
        out.append(text.substr(i, tag - i));
        if (tag == text.size()) {
            break;
        }
        if (const std::optional<size_t> end = match(text, tag)) {
            i = *end;
        } else {
            out.push_back('<');
            i = tag + 1;
        }
    }
    return out;
}

std::optional<size_t> MatchLiteral(std::string_view text, size_t at, std::string_view literal)
{
    if (text.substr(at, literal.size()) == literal) {
        return at + literal.size();
    }
    return std::nullopt;
}

// "<ruby=" and a reading up to the first '>', where the text renderer ends it. A reading never
// holds '<' or a line break, so an opening the author left unclosed cannot reach into a tag
// written after it.
std::optional<size_t> MatchRubyOpen(std::string_view text, size_t at)
{
    if (!MatchLiteral(text, at, RubyOpen)) {
        return std::nullopt;
    }
    for (size_t q = at + RubyOpen.size(); q < text.size(); ++q) {
        if (text[q] == '>') {
            return q + 1;
        }
        if (text[q] == '<' || text[q] == '\n') {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A ruby opening followed at once by the link opening of the reading log.
std::optional<size_t> MatchLogOpen(std::string_view text, size_t at)
{
    const std::optional<size_t> ruby = MatchRubyOpen(text, at);
    if (!ruby || !MatchLiteral(text, *ruby, LinkOpen)) {
        return std::nullopt;
    }
    size_t digits = *ruby + LinkOpen.size();
    if (digits < text.size() && text[digits] == '-') {
        ++digits; // a word id is any 32-bit integer
    }
    const size_t first = digits;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == first) {
        return std::nullopt;
    }
    return MatchLiteral(text, digits, HighlightOpen);
}

// Removes the tags this tagging writes, so that tagging again starts from the same text. An
// authored "</color>" stays: only the whole closing of a log tag is ours. Removal can join the
// text around it into a tag, so it repeats until nothing is left to remove.
std::string RemoveOldTags(std::string text)
{
    while (true) {
        std::string cleaned = RemoveMatches(text, MatchLogOpen);
        cleaned = RemoveMatches(cleaned, [](std::string_view t, size_t at) { return MatchLiteral(t, at, LogClose); });
        cleaned
            = RemoveMatches(cleaned, [](std::string_view t, size_t at) { return MatchLiteral(t, at, StrayLogClose); });
        cleaned = RemoveMatches(cleaned, MatchRubyOpen);
        cleaned = RemoveMatches(cleaned, [](std::string_view t, size_t at) { return MatchLiteral(t, at, RubyClose); });
        if (cleaned.size() == text.size()) {
            return cleaned;
        }
        text = std::move(cleaned);
    }
}

// A value holding '<', or a reading holding '<', '>' or a line break, would write tags that the
// removal above cannot tell from text, and tagging again would change the text.
bool CanBeTagged(const MasterDictionaryWord& word)
{
    const std::string_view ruby = word.Ruby() ? std::string_view(*word.Ruby()) : std::string_view();
    return word.Value()->find('<') == std::string::npos && ruby.find_first_of("<>\n") == std::string_view::npos;
}

struct TagForms {
    std::string messageOpen;
    std::string logOpen;
    std::string_view logClose;
};

TagForms FormsOf(const MasterDictionaryWord& word)
{
    TagForms forms;
    forms.messageOpen = std::string(RubyOpen) + word.Ruby().value_or("") + ">";
    if (IsEmpty(word.Description())) {
        forms.logOpen = forms.messageOpen;
        forms.logClose = RubyClose;
    } else {
        forms.logOpen
            = forms.messageOpen + std::string(LinkOpen) + std::to_string(word.Id()) + std::string(HighlightOpen);
        forms.logClose = LogClose;
    }
    return forms;
}

// A tagged occurrence: bytes of the cleaned text and the word's index.
struct Span {
    size_t begin;
    size_t end;
    size_t word;
};

// Tags each occurrence of the word that lies outside the spans tagged so far (kept in text order).
// One inside a span is inside a ruby already, and the search goes on after that ruby; one that
// straddles a span's edge is no occurrence of the tagged text, whose tags stand between its
// characters.
void TagOccurrences(DictionaryWordSearch& search, size_t word, std::vector<Span>& spans)
{
    size_t from = 0;
    while (const std::optional<DictionaryWordSearch::Match> match = search.Find(word, from)) {
        const auto next = std::partition_point(
            spans.begin(), spans.end(), [&](const Span& span) { return span.end <= match->begin; });
        if (next != spans.end() && next->begin < match->end) {
            const bool inside = next->begin <= match->begin && match->end <= next->end;
            from = inside ? next->end : match->begin + 1;
            continue;
        }
        spans.insert(next, Span {match->begin, match->end, word});
        from = std::max(match->end, match->begin + 1);
    }
}

std::string Render(std::string_view text, const std::vector<Span>& spans, const std::vector<TagForms>& forms, bool log)
{
    std::string out;
    size_t written = 0;
    for (const Span& span : spans) {
        const TagForms& form = forms[span.word];
        out.append(text.substr(written, span.begin - written));
        out.append(log ? form.logOpen : form.messageOpen);
        out.append(text.substr(span.begin, span.end - span.begin));
        out.append(log ? form.logClose : RubyClose);
        written = span.end;
    }
    out.append(text.substr(written));
    return out;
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

void Story::ApplyDictionaryWordList(
    const std::vector<const MasterDictionaryWord*>& given, const TaggingProgress& progress)
{
    // Longest first, by UTF-16 length as the authoring side counts; ties keep the given order.
    std::vector<std::pair<size_t, const MasterDictionaryWord*>> byLength;
    byLength.reserve(given.size());
    for (const MasterDictionaryWord* word : given) {
        if (!IsEmpty(word->Value()) && CanBeTagged(*word)) {
            byLength.emplace_back(engine::serial::Utf16Length(*word->Value()), word);
        }
    }
    std::stable_sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Copies: the progress callback may end the words' owner.
    std::vector<std::string> values;
    std::vector<TagForms> forms;
    for (const auto& entry : byLength) {
        values.push_back(*entry.second->Value());
        forms.push_back(FormsOf(*entry.second));
    }
    DictionaryWordSearch search(std::vector<std::string_view>(values.begin(), values.end()));

    std::vector<Span> spans;
    for (size_t index = 0; index < Paragraphs.size(); ++index) {
        if (progress) {
            progress(index, Paragraphs.size());
            if (index >= Paragraphs.size()) {
                break; // the callback took paragraphs away
            }
        }
        Paragraph& paragraph = Paragraphs[index];
        if (IsEmpty(paragraph.Message)) {
            continue;
        }
        const std::string text = RemoveOldTags(engine::serial::ReplaceAll(*paragraph.Message, "\r", ""));
        std::optional<std::vector<std::string_view>> allowed;
        if (!IsEmpty(paragraph.ValidDictionaryWords)) {
            allowed = SplitAtComma(*paragraph.ValidDictionaryWords);
        }
        search.SetText(text);
        spans.clear();
        for (const size_t word : search.Candidates()) {
            if (!allowed || std::find(allowed->begin(), allowed->end(), values[word]) != allowed->end()) {
                TagOccurrences(search, word, spans);
            }
        }
        paragraph.Message = Render(text, spans, forms, false);
        paragraph.LogMessage = Render(text, spans, forms, true);
    }
    if (progress) {
        progress(Paragraphs.size(), Paragraphs.size());
    }
}

} // namespace ostrel
