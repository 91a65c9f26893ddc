#pragma once

#include "masterdata/database/DatabaseBuilder.h"

#include <cstdint>
#include <vector>

namespace ostrel::testing {

// The master data the stand-in server plays with: chapter 1 with a free first story (1001),
// then six stories that cost a ticket; 1002 has the talk selections 71 and 72 (group 7).
inline std::vector<uint8_t> GameMasterFile()
{
    std::vector<MasterChapter> chapters {{1, 10, "第一章", "icon/1", "c1", "bg/1", "", "share ticket", "share story"}};
    std::vector<MasterStory> stories {{1001, "はじまり", 1, 1, 1, "thumb/1001", 1002, "s1001", 0, 0, "start", ""},
        {1002, "選択", 1, 1, 2, "thumb/1002", 1003, "s1002", 7, 1, "start", ""},
        {1003, "つづき", 1, 1, 3, "thumb/1003", 1004, "s1003", 0, 1, "start", ""},
        {1004, "つぎ", 1, 1, 4, "thumb/1004", 1005, "s1004", 0, 1, "start", ""},
        {1005, "まだ", 1, 1, 5, "thumb/1005", 1006, "s1005", 0, 1, "start", ""},
        {1006, "もう少し", 1, 1, 6, "thumb/1006", 1007, "s1006", 0, 1, "start", ""},
        {1007, "おわり", 1, 1, 7, "thumb/1007", 0, "s1007", 0, 1, "start", "finish"}};
    std::vector<MasterTalkSelection> selections {
        {71, 7, 1, "はい", 5, 0, 0, 0, 0}, {72, 7, 2, "いいえ", 0, 5, 0, 0, 0}};
    DatabaseBuilder builder;
    builder.Append(chapters).Append(stories).Append(selections);
    return builder.Build();
}

} // namespace ostrel::testing
