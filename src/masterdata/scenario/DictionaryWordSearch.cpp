/*
 * Finds glossary words in a text by ICU collation rules, in two stages. The constructor reduces
 * each word to its primary weights and puts them into one automaton. SetText then runs a text
 * through it once to collect the words that may occur, and Find confirms and locates a single word
 * with ICU's stricter string search, giving byte offsets. SetText must come before Candidates and
 * Find, which work on its latest text. All calls share the buffers and iterators in State, so one
 * object must not be used by two threads at once.
 */
#include "masterdata/scenario/DictionaryWordSearch.h"

#include "engine/serial/Utf8.h"

#include <unicode/coleitr.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace ostrel {
namespace {

// ICU warnings are not failures for U_FAILURE, so they pass without a throw.
void Check(UErrorCode status, const char* what)
{
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("dictionary word search: ") + what + ": " + u_errorName(status));
    }
}

// A UTF-8 text as ICU reads it, with the way back to byte offsets.
struct Utf16Text {
    icu::UnicodeString units;
    std::vector<size_t> byteOfUnit; // one per code unit, and one for the end
    std::vector<int32_t> unitOfByte; // one per byte, and one for the end; inside a character: the next one

    // Reuses the buffers of the last text. For "aé", 3 bytes long, unitOfByte becomes 0, 1, 2, 2
    // and byteOfUnit becomes 0, 1, 3.
    void Assign(std::string_view text)
    {
        units.remove();
        byteOfUnit.clear();
        unitOfByte.assign(text.size() + 1, 0);
        for (const engine::serial::CodePoint& c : engine::serial::CodePoints(text)) {
            const int32_t first = units.length();
            units.append(static_cast<UChar32>(c.value));
            const int32_t next = units.length();
            unitOfByte[c.offset] = first;
            for (size_t byte = c.offset + 1; byte < c.offset + c.size; ++byte) {
                unitOfByte[byte] = next;
            }
            // A character outside the basic plane takes two units, and both map back to its first
            // byte.
            byteOfUnit.insert(byteOfUnit.end(), static_cast<size_t>(next - first), c.offset);
        }
        unitOfByte[text.size()] = units.length();
        byteOfUnit.push_back(text.size());
    }
};

// Aho-Corasick over sequences of primary collation weights.
class PrimaryWeightAutomaton {
public:
    // Node 0 is the root and doubles as "no child", so the missing output needs a value of its
    // own.
    static constexpr uint32_t None = UINT32_MAX;

    PrimaryWeightAutomaton() : _rootEdges(size_t {1} << 16, 0), _nodes(1) { }

    // Call this before Finish and with at least one weight, since an empty list would make the
    // root end a word. Words with equal weights share a node, which keeps all their indices.
    void Add(const std::vector<uint16_t>& weights, size_t word)
    {
        uint32_t node = 0;
        for (const uint16_t weight : weights) {
            uint32_t next = Goto(node, weight);
            if (next == 0) {
                next = static_cast<uint32_t>(_nodes.size());
                _nodes.emplace_back();
                // Indexed afresh because emplace_back may have moved the nodes. The child list
                // lets Finish walk the tree, which the edge tables alone do not allow.
                _nodes[node].children.emplace_back(weight, next);
                if (node == 0) {
                    _rootEdges[weight] = next;
                } else {
                    _edges.emplace(Key(node, weight), next);
                }
            }
            node = next;
        }
        _nodes[node].words.push_back(word);
    }

    // Failure links and output links, breadth first.
    void Finish()
    {
        std::deque<uint32_t> queue;
        // The root's children keep the root as failure. Running them through the loop below would
        // find each child as its own fallback and make an endless chain.
        for (const auto& child : _nodes[0].children) {
            queue.push_back(child.second);
        }
        while (!queue.empty()) {
            const uint32_t node = queue.front();
            queue.pop_front();
            for (const auto& [weight, child] : _nodes[node].children) {
                uint32_t fallback = _nodes[node].failure;
                while (fallback != 0 && Goto(fallback, weight) == 0) {
                    fallback = _nodes[fallback].failure;
                }
                const uint32_t failure = Goto(fallback, weight);
                _nodes[child].failure = failure;
                // Skips failure nodes that end no word. With the words 1-2-3 and 2-3, the node of
                // 1-2-3 points to that of 2-3, so both are reported. The failure node is nearer
                // the root, so its own output is already final.
                _nodes[child].output = _nodes[failure].words.empty() ? _nodes[failure].output : failure;
                queue.push_back(child);
            }
        }
    }

    // Feeds one weight; calls `found` with every word that ends here.
    template <class Found> uint32_t Step(uint32_t node, uint16_t weight, Found&& found) const
    {
        uint32_t next = Goto(node, weight);
        while (next == 0 && node != 0) {
            node = _nodes[node].failure;
            next = Goto(node, weight);
        }
        for (uint32_t hit = _nodes[next].words.empty() ? _nodes[next].output : next; hit != None;
             hit = _nodes[hit].output) {
            for (const size_t word : _nodes[hit].words) {
                found(word);
            }
        }
        return next;
    }

private:
    struct Node {
        uint32_t failure = 0;
        uint32_t output = None; // the nearest node down the failure chain that ends a word
        std::vector<size_t> words;
        std::vector<std::pair<uint16_t, uint32_t>> children;
    };

    // The weight fills the low 16 bits, so no two pairs collide: node 3 with weight 5 gives
    // 196613.
    static uint64_t Key(uint32_t node, uint16_t weight) { return uint64_t {node} << 16 | weight; }

    // The child by that weight, or 0 (the root is nobody's child).
    uint32_t Goto(uint32_t node, uint16_t weight) const
    {
        if (node == 0) {
            return _rootEdges[weight];
        }
        const auto edge = _edges.find(Key(node, weight));
        return edge == _edges.end() ? 0 : edge->second;
    }

    std::vector<uint32_t> _rootEdges; // dense: nearly every step of a text starts at the root
    std::unordered_map<uint64_t, uint32_t> _edges;
    std::vector<Node> _nodes;
};

} // namespace

// Members are destroyed in reverse order, so the iterator and the string search go before the
// collator they point to.
struct DictionaryWordSearch::State {
    std::unique_ptr<icu::RuleBasedCollator> collator;
    std::unique_ptr<icu::CollationElementIterator> elements;
    std::vector<icu::UnicodeString> patterns;
    PrimaryWeightAutomaton automaton;
    std::vector<size_t> unfoldable; // words without a primary weight: candidates in every text

    Utf16Text text;
    std::vector<size_t> candidates;
    std::vector<uint32_t> seenInText; // per word: the text generation that last named it
    // SetText raises this before using it, so the zeros in seenInText never count as seen.
    uint32_t generation = 0;

    std::unique_ptr<icu::StringSearch> search; // created on the first search
    bool searchHasText = false;
    size_t searchWord = SIZE_MAX;

    // Calls `weight` with each non-zero primary weight of the text, in order.
    template <class Weight> void ForEachPrimary(const icu::UnicodeString& units, Weight&& weight)
    {
        UErrorCode status = U_ZERO_ERROR;
        elements->setText(units, status);
        Check(status, "collation elements");
        while (true) {
            const int32_t element = elements->next(status);
            Check(status, "collation elements");
            if (element == icu::CollationElementIterator::NULLORDER) {
                return;
            }
            // Accents and the like have no primary weight and are skipped, so "é" and "e" yield
            // the same sequence.
            if (const int32_t primary = icu::CollationElementIterator::primaryOrder(element)) {
                weight(static_cast<uint16_t>(primary));
            }
        }
    }
};

DictionaryWordSearch::DictionaryWordSearch(const std::vector<std::string_view>& words)
    : _state(std::make_unique<State>())
{
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the results independent of the user's language settings.
    std::unique_ptr<icu::Collator> root(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    Check(status, "root collator");
    _state->collator.reset(dynamic_cast<icu::RuleBasedCollator*>(root.release()));
    if (!_state->collator) {
        throw std::runtime_error("dictionary word search: the root collator is not rule based");
    }
    // Find therefore tells case and accents apart, although the automaton does not: a candidate
    // may still have no match.
    _state->collator->setStrength(icu::Collator::TERTIARY);
    // Lets a composed "é" equal an "e" followed by a combining accent.
    _state->collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    Check(status, "canonical equivalence");
    _state->elements.reset(_state->collator->createCollationElementIterator(icu::UnicodeString()));
    if (!_state->elements) {
        throw std::bad_alloc();
    }

    Utf16Text pattern;
    for (size_t word = 0; word < words.size(); ++word) {
        pattern.Assign(words[word]);
        std::vector<uint16_t> weights;
        _state->ForEachPrimary(pattern.units, [&](uint16_t weight) { weights.push_back(weight); });
        if (weights.empty()) {
            _state->unfoldable.push_back(word);
        } else {
            _state->automaton.Add(weights, word);
        }
        // Done for every word, also those left out of the automaton, so that patterns has the same
        // indices as the caller's list.
        _state->patterns.push_back(pattern.units);
    }
    _state->automaton.Finish();
    _state->seenInText.assign(words.size(), 0);
}

// Defaulted here, where State is complete, because a unique_ptr cannot delete an incomplete type.
DictionaryWordSearch::~DictionaryWordSearch() = default;

void DictionaryWordSearch::SetText(std::string_view text)
{
    State& state = *_state;
    state.text.Assign(text);
    // The string search still holds the previous text; the next Find replaces it.
    state.searchHasText = false;
    ++state.generation;
    state.candidates = state.unfoldable;
    uint32_t node = 0;
    state.ForEachPrimary(state.text.units, [&](uint16_t weight) {
        node = state.automaton.Step(node, weight, [&](size_t word) {
            // Lists a word once however often it occurs, without clearing the marks for each text.
            if (state.seenInText[word] != state.generation) {
                state.seenInText[word] = state.generation;
                state.candidates.push_back(word);
            }
        });
    });
    // Hits arrive in text order; sorting puts them in the order of the caller's word list.
    std::sort(state.candidates.begin(), state.candidates.end());
}

// The next SetText overwrites the list behind this reference.
const std::vector<size_t>& DictionaryWordSearch::Candidates() const
{
    return _state->candidates;
}

// Returns the first match at or after byte `from`, as byte offsets with the end exclusive. A
// `from` inside a character starts at the next one.
std::optional<DictionaryWordSearch::Match> DictionaryWordSearch::Find(size_t word, size_t from)
{
    State& state = *_state;
    const icu::UnicodeString& units = state.text.units;
    // An offset past the end, or a call before the first SetText, counts as the end of the text
    // and finds nothing.
    const int32_t start = from < state.text.unitOfByte.size() ? state.text.unitOfByte[from] : units.length();
    if (start >= units.length()) {
        return std::nullopt; // also spares the string search an empty text, which it refuses
    }
    UErrorCode status = U_ZERO_ERROR;
    if (!state.search) {
        // No break iterator is given, so matches are not limited to word boundaries.
        state.search = std::make_unique<icu::StringSearch>(
            state.patterns.at(word), units, state.collator.get(), nullptr, status);
        Check(status, "string search");
    } else {
        if (!state.searchHasText) {
            state.search->setText(units, status);
            Check(status, "string search text");
        }
        if (state.searchWord != word) {
            state.search->setPattern(state.patterns.at(word), status);
            Check(status, "string search pattern");
        }
    }
    // Set after the checks, so a text that failed to be set is tried again by the next call.
    state.searchHasText = true;
    state.searchWord = word;

    const int32_t begin = state.search->following(start, status);
    Check(status, "string search");
    if (begin == USEARCH_DONE) {
        return std::nullopt;
    }
    // The end may equal the text length, which is why byteOfUnit has an extra entry. In "aé", a
    // match of "é" has begin 1 and end 2, giving bytes 1 to 3.
    const int32_t end = begin + state.search->getMatchedLength();
    return Match {state.text.byteOfUnit[static_cast<size_t>(begin)], state.text.byteOfUnit[static_cast<size_t>(end)]};
}

} // namespace ostrel
