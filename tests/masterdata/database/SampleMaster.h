#pragma once

// Helpers for tests over the sample master database.
#include "SampleRows.h"

#include "engine/serial/Serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel::testing {

// Rows have no equality of their own; their plain encoding stands for them.
template <class Row> std::vector<uint8_t> Encoded(const Row& row)
{
    return engine::serial::Serializer::Serialize(row, engine::serial::Options {});
}

template <class Table> std::vector<std::vector<uint8_t>> EncodedRows(const Table& table)
{
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& row : table.All()) {
        rows.push_back(Encoded(row));
    }
    return rows;
}

// Every table of a and b holds equal rows in equal order.
inline void ExpectSameTables(const MemoryDatabase& a, const MemoryDatabase& b)
{
    MasterTableList::ForEach(
        [&]<class Table>() { EXPECT_EQ(EncodedRows(a.Get<Table>()), EncodedRows(b.Get<Table>())) << Table::Name; });
}

} // namespace ostrel::testing
