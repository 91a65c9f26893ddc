#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The attributes in force over a stretch of rich text. Absent means "not set by a tag".
struct RichTextStyle {
    std::optional<std::string> ruby; // reading shown above the stretch
    std::optional<std::string> size; // as written: "40", "120%", "+4"
    std::optional<std::string> color; // as written: "#fff958", "red"
    std::optional<std::string> link; // link id
    bool bold = false;
    bool italic = false;

    friend bool operator==(const RichTextStyle&, const RichTextStyle&) = default;
};

// A stretch of visible text under one style. `rubyElement` tells ruby elements apart: two
// neighbouring words with the same reading are still two annotations.
struct RichTextRun {
    std::string text;
    RichTextStyle style;
    int rubyElement = -1;
};

// Rich text as the Text component shows it. Recognised tags: <ruby=..>, <size=..>,
// <color=..>, <link=..> (values may be quoted), <b>, <i>, and their closing forms. Anything
// else that looks like a tag is shown as written. A tag left open applies to the end; a
// closing tag closes the innermost open tag of its kind and is ignored when none is open.
class RichText {
public:
    static RichText Parse(std::string_view source);
    // The source as one unstyled run, tags and all (a text with rich text switched off).
    static RichText Plain(std::string_view source);

    const std::vector<RichTextRun>& Runs() const { return _runs; }
    // The source with every recognised tag removed.
    std::string VisibleText() const;
    // Visible characters, counted by code point (an emoji is one character) as the UTF-8
    // helpers count them: each byte of a malformed sequence is one character.
    int VisibleCharacterCount() const;

private:
    std::vector<RichTextRun> _runs;
};

} // namespace engine
