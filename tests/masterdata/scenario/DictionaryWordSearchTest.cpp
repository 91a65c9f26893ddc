/*
 * Checks that dictionary words are found in UTF-8 text and reported as byte offsets into it. A
 * search is built once from its word list, SetText gives it a text, and then Find and Candidates
 * answer for that text, naming words by their index in the list. The last test sets random texts
 * on one search and compares the two answers, since Candidates may list too much but must not
 * leave out a word that Find locates.
 */
#include "masterdata/scenario/DictionaryWordSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace ostrel {
namespace {

using Match = DictionaryWordSearch::Match;

// Resumes each search at the end of the last match, so matches do not overlap. The loop ends only
// because a match is longer than zero bytes; an empty one would leave from unchanged.
std::vector<Match> AllMatches(DictionaryWordSearch& search, size_t word)
{
    std::vector<Match> matches;
    size_t from = 0;
    while (const std::optional<Match> match = search.Find(word, from)) {
        matches.push_back(*match);
        from = match->end;
    }
    return matches;
}

TEST(DictionaryWordSearchTest, MatchesAreByteSpansOfTheText)
{
    struct Case {
        const char* name;
        std::string word;
        std::string text;
        std::vector<std::pair<size_t, size_t>> expected;
    };
    // Offsets count UTF-8 bytes: the emoji takes 4, so in the first text the x's sit at 4 and 9. か
    // and the combining mark take 3 each, giving spans of 6 for a 3-byte word, and the soft hyphen
    // takes 2, giving 1 + 2 + 1 = 4.
    const std::vector<Case> cases = {
        {"after a character outside the basic plane", "x", "😀x😀x", {{4, 5}, {9, 10}}},
        {"a word outside the basic plane", "😀x", "a😀xb", {{1, 6}}},
        {"after a malformed byte", "x", "\xFFx", {{1, 2}}},
        {"decomposed text is longer than the word", "が", "か\u3099か\u3099", {{0, 6}, {6, 12}}},
        {"a soft hyphen inside the match belongs to it", "ab", "a\u00ADb", {{0, 4}}},
        {"nothing in an empty text", "a", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryWordSearch search({c.word});
        search.SetText(c.text);
        std::vector<std::pair<size_t, size_t>> found;
        for (const Match& match : AllMatches(search, 0)) {
            found.emplace_back(match.begin, match.end);
        }
        EXPECT_EQ(found, c.expected);
    }
}

TEST(DictionaryWordSearchTest, FindStartsAtTheNextCharacter)
{
    DictionaryWordSearch search({"い"});
    search.SetText("いいい");
    // Each い is 3 bytes, so characters start at 0, 3 and 6. A start inside a character moves on to
    // the next one: 4 gives 6, while 8 reaches the end at 9 and finds nothing. A start beyond the
    // text is allowed too.
    const std::vector<std::pair<size_t, std::optional<size_t>>> cases
        = {{0, 0}, {1, 3}, {3, 3}, {4, 6}, {8, std::nullopt}, {9, std::nullopt}, {100, std::nullopt}};
    for (const auto& [from, begin] : cases) {
        const std::optional<Match> match = search.Find(0, from);
        EXPECT_EQ(match ? std::optional<size_t>(match->begin) : std::nullopt, begin) << "from " << from;
    }
}

TEST(DictionaryWordSearchTest, CandidatesAreTheWordsThatMayOccur)
{
    DictionaryWordSearch search({"魔法", "杖", "か", "\u00AD"});
    search.SetText("魔法がある");
    // "か" differs from "が" only in voicing, below the automaton's view; the search tells them apart.
    // A word of ignorables alone has nothing for the automaton to look for.
    EXPECT_EQ(search.Candidates(), (std::vector<size_t> {0, 2, 3}));
    EXPECT_TRUE(search.Find(0, 0));
    EXPECT_FALSE(search.Find(2, 0));

    search.SetText("杖");
    EXPECT_EQ(search.Candidates(), (std::vector<size_t> {1, 3})) << "each text starts afresh";
}

// The automaton may name too many words, never too few: any word the search finds in a text is a
// candidate of that text.
TEST(DictionaryWordSearchTest, NoWordThatOccursIsMissedByTheAutomaton)
{
    // Pieces are chosen to collide: が appears both precomposed and as か plus a mark, and loose
    // marks can attach to whatever piece comes before them.
    const std::vector<std::string> alphabet = {
        "か", "が", "\u3099", "き", "a", "A", "e", "\u00E9", "\u0301", "\u00AD", "😀", "の", "ー", "\u304B\u3099", " "};
    // The fixed seed gives the same words and texts on each run, so a failure can be repeated.
    std::mt19937 random(11);
    auto pick = [&](size_t length) {
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        return text;
    };
    std::vector<std::string> words;
    for (int i = 0; i < 60; ++i) {
        words.push_back(pick(1 + random() % 3));
    }
    // The views are taken once words is full, because a growing vector may move its strings.
    DictionaryWordSearch search(std::vector<std::string_view>(words.begin(), words.end()));
    size_t found = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string text = pick(random() % 12);
        search.SetText(text);
        const std::vector<size_t> candidates = search.Candidates();
        for (size_t word = 0; word < words.size(); ++word) {
            if (search.Find(word, 0)) {
                ++found;
                // binary_search needs the candidates in ascending order, so this also leans on
                // Candidates returning sorted indices.
                EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), word))
                    << "\"" << words[word] << "\" in \"" << text << "\"";
            }
        }
    }
    // Counts word and text pairs out of 60 * 300 = 18000. Without this floor the test would pass
    // even if Find never matched.
    EXPECT_GT(found, 100u) << "the texts hold enough of the words to show anything";
}

} // namespace
} // namespace ostrel
