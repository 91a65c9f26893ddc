/*
 * Holds one glossary word row, filled by its constructor or through the member pointers of
 * SerialFields, and read through const accessors.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One glossary word that the scenario text annotates.
class MasterDictionaryWord {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterDictionaryWord";

    MasterDictionaryWord() = default;
    // The three texts share one type, so the compiler does not notice when two of them are
    // swapped.
    MasterDictionaryWord(int32_t id, std::optional<std::string> value, std::optional<std::string> ruby,
        std::optional<std::string> description);

    int32_t Id() const { return _id; }
    const std::optional<std::string>& Value() const { return _value; }
    const std::optional<std::string>& Ruby() const { return _ruby; }
    const std::optional<std::string>& Description() const { return _description; }

    // A field left out of this list would keep its default in a row that is filled through the
    // list.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        return std::tuple {Field("Id", &MasterDictionaryWord::_id), Field("Value", &MasterDictionaryWord::_value),
            Field("Ruby", &MasterDictionaryWord::_ruby), Field("Description", &MasterDictionaryWord::_description)};
    }

private:
    int32_t _id = 0;
    // Absent until set, so a missing text can be told from an empty one.
    std::optional<std::string> _value;
    std::optional<std::string> _ruby;
    std::optional<std::string> _description;
};

} // namespace ostrel
