#pragma once

#include "masterdata/database/KeyDefinition.h"

#include <string_view>
#include <vector>

namespace ostrel {

struct MetaIndex {
    std::vector<std::string_view> keyProperties;
    bool isPrimary;
    bool isUnique;
    KeyOrder order;
};

// What a table is made of, for tools: its record, its serialized properties and its indexes.
struct MetaTable {
    std::string_view recordType;
    std::string_view tableClass;
    std::string_view tableName;
    std::vector<std::string_view> properties; // wire names in declaration order
    std::vector<MetaIndex> indexes; // primary first, then declaration order
};

} // namespace ostrel
