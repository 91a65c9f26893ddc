/*
 * Splits tagged source into styled runs in one left-to-right pass. Parse gathers plain bytes in a
 * pending buffer while ReadTag decides whether a '<' starts a recognised tag. Such a tag first
 * flushes the buffer into a run under the tags open so far and only then changes the open list,
 * which StyleOf folds into the run's style. The visible text and its length are read back from the
 * finished runs.
 */
#include "engine/ui/RichText.h"

#include "engine/serial/Utf8.h"

#include <array>

namespace engine {

namespace {

enum class TagKind { Ruby, Size, Color, Link, Bold, Italic };

struct TagName {
    std::string_view name;
    TagKind kind;
    bool takesValue;
};

constexpr std::array<TagName, 6> TagNames {{
    {"ruby", TagKind::Ruby, true},
    {"size", TagKind::Size, true},
    {"color", TagKind::Color, true},
    {"link", TagKind::Link, true},
    {"b", TagKind::Bold, false},
    {"i", TagKind::Italic, false},
}};

struct Tag {
    TagKind kind;
    bool closing = false;
    std::string value;
    size_t length = 0; // bytes of source the tag spans, '<' to '>'
};

std::string Unquote(std::string_view value)
{
    // Quotes go only as a matching pair: '40' in quotes becomes 40, while a lone or mismatched
    // quote stays in the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Reads a recognised tag at the start of `text` (which begins with '<').
std::optional<Tag> ReadTag(std::string_view text)
{
    // The first '>' ends the tag, even one inside a quoted value.
    const size_t close = text.find('>');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view body = text.substr(1, close - 1);
    Tag tag;
    tag.length = close + 1;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    const size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    // Names must match exactly, so <B> or <b > is not recognised and stays visible text.
    for (const TagName& candidate : TagNames) {
        if (candidate.name != name)
            continue;
        // A closing tag may not carry a value: </size=3> is shown as written.
        if (tag.closing) {
            if (equals != std::string_view::npos)
                return std::nullopt;
        } else if (candidate.takesValue) {
            if (equals == std::string_view::npos || equals + 1 == body.size())
                return std::nullopt;
            tag.value = Unquote(body.substr(equals + 1));
        } else if (equals != std::string_view::npos) {
            return std::nullopt;
        }
        tag.kind = candidate.kind;
        return tag;
    }
    return std::nullopt;
}

struct OpenTag {
    TagKind kind;
    std::string value;
    int rubyElement;
};

// Goes from the outermost open tag to the innermost, so the later one wins: a size of 20 inside a
// size of 40 gives 20, and 40 applies again once the inner tag closes.
RichTextStyle StyleOf(const std::vector<OpenTag>& open, int& rubyElement)
{
    RichTextStyle style;
    rubyElement = -1;
    for (const OpenTag& tag : open) {
        switch (tag.kind) {
        case TagKind::Ruby:
            style.ruby = tag.value;
            rubyElement = tag.rubyElement;
            break;
        case TagKind::Size:
            style.size = tag.value;
            break;
        case TagKind::Color:
            style.color = tag.value;
            break;
        case TagKind::Link:
            style.link = tag.value;
            break;
        case TagKind::Bold:
            style.bold = true;
            break;
        case TagKind::Italic:
            style.italic = true;
            break;
        }
    }
    return style;
}

} // namespace

RichText RichText::Parse(std::string_view source)
{
    RichText result;
    std::vector<OpenTag> open;
    int rubyElements = 0;
    std::string pending;

    // Must run before the open list changes, because the style is taken from that list. An empty
    // buffer adds no run, so adjacent tags leave no empty runs behind.
    auto flush = [&] {
        if (pending.empty())
            return;
        RichTextRun run;
        run.text = std::move(pending);
        run.style = StyleOf(open, run.rubyElement);
        result._runs.push_back(std::move(run));
        pending.clear();
    };

    size_t i = 0;
    while (i < source.size()) {
        if (source[i] == '<') {
            if (std::optional<Tag> tag = ReadTag(source.substr(i))) {
                flush();
                if (!tag->closing) {
                    const int element = tag->kind == TagKind::Ruby ? rubyElements++ : -1;
                    open.push_back({tag->kind, std::move(tag->value), element});
                } else {
                    // Tags need not nest: in <b><i>x</b>y the bold entry is removed from under the
                    // italic one, and y stays italic.
                    for (auto it = open.rbegin(); it != open.rend(); ++it) {
                        if (it->kind == tag->kind) {
                            // A reverse iterator's base lies one past its element, hence the step
                            // before converting.
                            open.erase(std::next(it).base());
                            break;
                        }
                    }
                }
                i += tag->length;
                continue;
            }
        }
        // An unrecognised '<' uses up just this one byte, so a tag further on is still found:
        // <x<b> shows <x and then opens bold.
        pending.push_back(source[i]);
        ++i;
    }
    flush();
    return result;
}

RichText RichText::Plain(std::string_view source)
{
    RichText result;
    if (!source.empty())
        result._runs.push_back(RichTextRun {std::string(source), {}, -1});
    return result;
}

std::string RichText::VisibleText() const
{
    std::string text;
    for (const RichTextRun& run : _runs)
        text += run.text;
    return text;
}

int RichText::VisibleCharacterCount() const
{
    size_t count = 0;
    for (const RichTextRun& run : _runs)
        count += serial::CodePointCount(run.text);
    return static_cast<int>(count);
}

} // namespace engine
