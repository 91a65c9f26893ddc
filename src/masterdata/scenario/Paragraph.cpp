#include "masterdata/scenario/Paragraph.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace ostrel {
namespace {

bool IsEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

bool IsWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

void Paragraph::ApplyPrevParagraph(const Paragraph& previous) {
    for (auto column : {&Paragraph::CharacterCenter, &Paragraph::CharacterLeft,
                        &Paragraph::CharacterRight, &Paragraph::Background, &Paragraph::Bgm}) {
        if (IsEmpty(this->*column)) {
            this->*column = previous.*column;
        }
    }
}

std::vector<int32_t> Paragraph::IncludedDictionaryWordIds() const {
    std::vector<int32_t> ids;
    if (IsEmpty(LogMessage)) {
        return ids;
    }
    constexpr std::string_view Open = "<link=";
    const std::string_view text = *LogMessage;
    size_t position = 0;
    while ((position = text.find(Open, position)) != std::string_view::npos) {
        const size_t begin = position + Open.size();
        size_t end = begin;
        while (end < text.size() && IsWordCharacter(text[end])) {
            ++end;
        }
        if (end == begin || end >= text.size() || text[end] != '>') {
            position = begin;
            continue;
        }
        // A word id that is not a 32-bit decimal number links nothing.
        int32_t id = 0;
        const auto [last, error] = std::from_chars(text.data() + begin, text.data() + end, id);
        if (error == std::errc() && last == text.data() + end &&
            std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
        position = end + 1;
    }
    return ids;
}

} // namespace ostrel
