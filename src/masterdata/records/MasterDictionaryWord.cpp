/*
 * Defines the filling constructor of a glossary word row.
 */
#include "masterdata/records/MasterDictionaryWord.h"

#include <utility>

namespace ostrel {

// Each text is moved from its by-value parameter, and an absent one stays absent.
MasterDictionaryWord::MasterDictionaryWord(int32_t id, std::optional<std::string> value,
    std::optional<std::string> ruby, std::optional<std::string> description)
    : _id(id), _value(std::move(value)), _ruby(std::move(ruby)), _description(std::move(description))
{
}

} // namespace ostrel
