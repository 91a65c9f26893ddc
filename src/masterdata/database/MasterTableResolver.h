#pragma once

#include "masterdata/database/MasterTableList.h"

#include "engine/serial/Formatters.h"

#include <cstdint>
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

    // Reads an array header and each row through the record's formatter, with room made for
    // every declared row at once: the load charges its budget for all of them before it reads.
    template <class T>
    requires Serves<T>
    struct FormatterOf {
        using Row = typename T::value_type;
        static T Deserialize(engine::serial::Reader& reader, const engine::serial::Options& options)
        {
            engine::serial::Reader::DepthScope depth(reader);
            uint32_t count = reader.ReadArrayHeader();
            T rows;
            rows.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                engine::serial::Formatter<Row>::DeserializeInto(reader, rows.emplace_back(), options);
            }
            return rows;
        }
    };
};

} // namespace ostrel
