#pragma once

#include "masterdata/database/MetaTable.h"

#include <string_view>
#include <vector>

namespace ostrel {

// The metadata of every master table, in file order.
class MetaDatabase {
public:
    explicit MetaDatabase(std::vector<MetaTable> tables) : _tables(std::move(tables)) { }

    const std::vector<MetaTable>& Tables() const { return _tables; }
    // Null for a name that is not exactly one of the table names.
    const MetaTable* GetTableInfo(std::string_view tableName) const
    {
        for (const MetaTable& table : _tables) {
            if (table.tableName == tableName) {
                return &table;
            }
        }
        return nullptr;
    }

private:
    std::vector<MetaTable> _tables;
};

} // namespace ostrel
