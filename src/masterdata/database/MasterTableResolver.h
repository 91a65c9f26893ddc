#pragma once

#include "masterdata/database/MasterTableList.h"

#include "engine/serial/Formatters.h"

#include <type_traits>
#include <vector>

namespace ostrel {

// The formatters of the fifteen row arrays, chosen at compile time. Every other type is not
// served here and falls through to the serializer's own formatters.
class MasterTableResolver {
    template <class T> struct RowArray : std::false_type {
    };
    template <MasterRow Row> struct RowArray<std::vector<Row>> : std::true_type {
    };

public:
    template <class T> static constexpr bool Serves = RowArray<T>::value;

    // An array header and each row through the record's formatter.
    template <class T>
    requires Serves<T>
    using FormatterOf = engine::serial::Formatter<T>;
};

} // namespace ostrel
