// Dictionary tagging of a story against the direct use of ICU's string search, in one run:
// 2,000 glossary words over 1,000 paragraphs. The baseline keeps one searcher per word and sets
// each paragraph's text on it, so it looks for every word in every paragraph; ApplyDictionaryWord
// reads each paragraph once and searches only for the words it can hold.
#include "masterdata/scenario/Story.h"

#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ostrel;

// Input builds the glossary and the story once, from a fixed seed, and both benchmarks read that
// same data. The first works on its own copy of the story in each pass, since Input hands out a
// const one, so the copy counts in its time. The second turns words and paragraphs into ICU
// objects before its timed loop, which leaves just setting texts and walking matches to measure.
constexpr size_t WordCount = 2000;
constexpr size_t ParagraphCount = 1000;

// Encodes by hand in the three-byte UTF-8 form, so first and first + span must stay within U+0800
// to U+FFFF and clear of the surrogates. U+4E00 becomes E4 B8 80. The result is 3 * length bytes
// long.
std::string RandomText(std::mt19937& random, char32_t first, size_t span, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        const char32_t c = first + static_cast<char32_t>(random() % span);
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

struct Glossary {
    std::vector<MasterDictionaryWord> words;
    Story story;
};

// Kanji words among kana, as a scenario's glossary and text look.
const Glossary& Input()
{
    static const Glossary glossary = [] {
        std::mt19937 random(7);
        std::set<std::string> values;
        // The set drops duplicates, so the loop draws until there are 2,000 distinct words of 2 to
        // 5 characters.
        while (values.size() < WordCount) {
            values.insert(RandomText(random, U'\u4E00', 800, 2 + random() % 4));
        }
        Glossary made;
        int32_t id = 0;
        for (const std::string& value : values) {
            ++id;
            // The last argument is empty for ids divisible by 3, which is 666 of the 2,000 words.
            made.words.emplace_back(id, value, RandomText(random, U'\u3042', 80, 4), id % 3 ? "description" : "");
        }
        for (size_t p = 0; p < ParagraphCount; ++p) {
            Paragraph paragraph;
            std::string message;
            // Three to six runs of 3 to 10 kana, each followed by a glossary word about half of
            // the time.
            for (size_t part = 0, parts = 3 + random() % 4; part < parts; ++part) {
                message += RandomText(random, U'\u3042', 80, 3 + random() % 8);
                if (random() % 2) {
                    message += *made.words[random() % WordCount].Value();
                }
            }
            paragraph.Message = message;
            made.story.Paragraphs.push_back(std::move(paragraph));
        }
        return made;
    }();
    return glossary;
}

void BM_Tagging_ApplyDictionaryWord(benchmark::State& state)
{
    for (auto _ : state) {
        Story story = Input().story;
        story.ApplyDictionaryWord(Input().words);
        benchmark::DoNotOptimize(story.Paragraphs.data());
    }
}

void BM_Tagging_StringSearchPerWord(benchmark::State& state)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RuleBasedCollator> collator(
        dynamic_cast<icu::RuleBasedCollator*>(icu::Collator::createInstance(icu::Locale::getRoot(), status)));
    // With normalization on, canonically equivalent spellings match, such as a voiced kana written
    // as one code point or as base and mark.
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    std::vector<icu::UnicodeString> texts;
    for (const Paragraph& paragraph : Input().story.Paragraphs) {
        texts.push_back(icu::UnicodeString::fromUTF8(*paragraph.Message));
    }
    std::vector<std::unique_ptr<icu::StringSearch>> searches;
    for (const MasterDictionaryWord& word : Input().words) {
        // texts[0] merely fills the constructor's text argument until setText replaces it. The
        // searchers borrow the collator, which is declared before them and so destroyed after
        // them.
        searches.push_back(std::make_unique<icu::StringSearch>(
            icu::UnicodeString::fromUTF8(*word.Value()), texts[0], collator.get(), nullptr, status));
    }
    // ICU calls do nothing once status holds a failure, so one check after the loop covers all the
    // searchers.
    if (U_FAILURE(status)) {
        throw std::runtime_error(u_errorName(status));
    }
    for (auto _ : state) {
        size_t matches = 0;
        for (const icu::UnicodeString& text : texts) {
            for (const auto& search : searches) {
                search->setText(text, status);
                for (int32_t at = search->first(status); at != USEARCH_DONE; at = search->next(status)) {
                    ++matches;
                }
            }
        }
        benchmark::DoNotOptimize(matches);
    }
}

BENCHMARK(BM_Tagging_ApplyDictionaryWord)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// A single pass already sets a text 2,000 * 1,000 = 2,000,000 times.
BENCHMARK(BM_Tagging_StringSearchPerWord)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
