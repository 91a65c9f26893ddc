#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ostrel {

// Finds dictionary words in texts the way a reader compares them rather than byte by byte:
// ICU's string search under the root collation, so that canonically equivalent spellings match
// (a voiced kana precomposed or followed by its combining mark), ignorable characters such as a
// soft hyphen are passed over, and a match never ends inside a combining sequence.
//
// Searching every word through every text costs words x text. Instead one automaton over the
// words' primary collation weights reads each text once and names the few words that can occur
// in it (primary equality is necessary for a match); only those are searched for.
class DictionaryWordSearch {
public:
    // Byte offsets into the current text.
    struct Match {
        size_t begin = 0;
        size_t end = 0;
    };

    // The words are UTF-8 and are referred to by their index in this list.
    explicit DictionaryWordSearch(const std::vector<std::string_view>& words);
    ~DictionaryWordSearch();
    DictionaryWordSearch(const DictionaryWordSearch&) = delete;
    DictionaryWordSearch& operator=(const DictionaryWordSearch&) = delete;

    // Makes `text` the text searched; it must outlive the searches. Malformed UTF-8 bytes count
    // as one character each.
    void SetText(std::string_view text);

    // The words that may occur in the current text, by ascending index: every word that does,
    // and perhaps some that differ from the text only in accents, voicing, case or width.
    const std::vector<size_t>& Candidates() const;

    // The first match of the word that begins at or after byte `from` (rounded up to a
    // character), or none.
    std::optional<Match> Find(size_t word, size_t from);

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace ostrel
