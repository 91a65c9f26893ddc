/*
 * Builds the small master database that the gallery tests share. The rows go through a
 * DatabaseBuilder into bytes, and the database is then loaded from those bytes, so the tests read
 * rows that made the full round trip. Rows refer to each other by id across the tables, and the
 * tests spell out names, paths and order from them, so a changed row usually needs matching
 * changes elsewhere.
 */
#include "GalleryMaster.h"

#include "masterdata/database/DatabaseBuilder.h"

#include <span>

namespace ostrel::testing {
namespace {

// Derives the texts from the ids: entry 2, with talk character 100 and first story 201, gets the
// icon "Images/Icon/round_100", the title "No.2" and the label "話201を読む". The "\\n" is stored as a
// backslash and an n, not as a line break.
MasterCharacterIntroduction Introduction(int32_t id, int32_t characterId, int32_t talkCharacterId, int32_t type,
    int32_t story1, int32_t story2, bool happy, bool love)
{
    return MasterCharacterIntroduction(id, characterId, talkCharacterId, type,
        "Images/Icon/round_" + std::to_string(talkCharacterId), "No." + std::to_string(id), story1, story2, happy, love,
        "灯里、また明日。\\n港で。", "話" + std::to_string(story1) + "を読む");
}

// Set(1, "akari") yields "akari_full", "akari_face" and "c1". GalleryPictureAddresses repeats the
// two picture suffixes, so they must change together.
MasterCharacterAssetSetting Set(int32_t id, std::string name)
{
    return MasterCharacterAssetSetting(
        id, name, name + "_full", name + "_face", "", 10.0f, 20.0f, name, "c" + std::to_string(id));
}

} // namespace

std::vector<uint8_t> GalleryMasterFile()
{
    DatabaseBuilder builder;
    builder.Append(std::vector<MasterChapter> {
        MasterChapter(1, 200, "港", "", "", "", "", "", ""), MasterChapter(2, 300, "丘", "", "", "", "", "", "")});
    builder.Append(std::vector<MasterSubChapter> {
        MasterSubChapter(10, 1, 0, "第一話", "", 101, 102), MasterSubChapter(20, 2, 0, "第二話", "", 201, 201)});
    builder.Append(std::vector<MasterStory> {MasterStory(101, "出会い", 1, 10, 1, "", 0, "s101", 0, 0, "", ""),
        MasterStory(102, "約束", 1, 10, 2, "", 101, "s102", 0, 1, "", ""),
        MasterStory(201, "霧の港", 2, 20, 1, "", 0, "s201", 0, 0, "", "")});
    builder.Append(std::vector<MasterStill> {
        MasterStill(1, "Images/Still/still_meet", 101), MasterStill(2, "Images/Still/still_fog", 201)});
    // The last number is the story that unlocks the background; 0 and -1 name none, which keeps
    // rows 1 and 3 out of the gallery.
    builder.Append(std::vector<MasterBackground> {MasterBackground(1, "bg_room", "room", "", 0),
        MasterBackground(2, "bg_port", "port", "", 201), MasterBackground(3, "bg_old", "old", "", -1),
        MasterBackground(4, "bg_hill", "hill", "", 102)});
    // The descriptions cover an escaped line break, an empty text, no value and a plain text; word
    // 4 also lacks a reading.
    builder.Append(std::vector<MasterDictionaryWord> {MasterDictionaryWord(1, "霧笛", "むてき", "霧の日の\\n笛"),
        MasterDictionaryWord(2, "灯台", "とうだい", ""), MasterDictionaryWord(3, "潮", "しお", std::nullopt),
        MasterDictionaryWord(4, "波止場", "", "船の着く所")});
    builder.Append(std::vector<MasterCharacterAssetSetting> {Set(1, "akari"), Set(2, "akari_b"), Set(3, "minato"),
        Set(4, "minato_pose"), Set(5, "minato_monster"), Set(6, "minato_monster_pose"), Set(7, "oka"),
        Set(8, "oka_b")});
    // 200 has a second style (set 5), a second pose (set 4) and both (set 6).
    MasterCharacter minato = MasterCharacter(200, "c200", "会社員", "船長", 102, "雨", "湊", "みなと", "港 湊", "180cm",
        "灯里と散歩", "港", "みなと", "灯里の歌\\n海", "穏やか", 2, "255/200/100", "高校三年", 3, 5, 4, 6,
        "Images/Label/minato", "第二話を読む");
    // Characters 300 and 400 share picture set 7, so its pictures are requested twice. The colour
    // of 300 cannot be parsed and that of 400 is empty; the label of 300 is empty and that of 400
    // has no value.
    builder.Append(std::vector<MasterCharacter> {
        MasterCharacter(100, "c100", "", "", 0, "", "灯里", "あかり", "岬 灯里", "", "", "みさき", "岬", "", "", 1,
            "255/255/255", "高校二年", 1, 0, 0, 0, "Images/Label/akari", ""),
        minato,
        MasterCharacter(300, "c300", "学生", "画家", 0, "", "丘", "おか", "丘 丘", "165cm", "", "おか", "丘", "", "", 2,
            "12,5/x/3", "高校一年", 7, 99, 0, 0, "", ""),
        MasterCharacter(400, "c400", "", "", 0, "", "四", "よん", "四 四", "", "", "よん", "四", "", "", 1, "", "", 7,
            0, 0, 0, std::nullopt, "")});
    builder.Append(std::vector<MasterCharacterIntroduction> {Introduction(1, 200, 200, 1, 0, 0, false, false),
        Introduction(2, 200, 100, 2, 201, 0, false, false), Introduction(3, 200, 200, 1, 102, 0, false, false),
        Introduction(4, 200, 300, 2, 0, 0, true, false), Introduction(5, 400, 100, 2, 0, 0, true, false)});
    return builder.Build();
}

std::shared_ptr<const MemoryDatabase> GalleryDatabase()
{
    // The span points into this local vector, so it is valid only while the database is being
    // constructed.
    std::vector<uint8_t> bytes = GalleryMasterFile();
    return std::make_shared<const MemoryDatabase>(std::span<const uint8_t>(bytes));
}

std::vector<std::string> GalleryPictureAddresses()
{
    std::vector<std::string> addresses {"Images/Still/still_meet", "Images/Still/still_fog", "Background/port",
        "Background/hill", "Background/room", "Images/Label/akari", "Images/Label/minato", "Images/Icon/round_100",
        "Images/Icon/round_200", "Images/Icon/round_300"};
    for (const char* set :
        {"akari", "akari_b", "minato", "minato_pose", "minato_monster", "minato_monster_pose", "oka", "oka_b"}) {
        addresses.push_back(std::string("Images/Character/full/") + set + "_full");
        addresses.push_back(std::string("Images/Character/face/") + set + "_face");
    }
    return addresses;
}

std::shared_ptr<const MasterCharacter> CharacterRow(const std::shared_ptr<const MemoryDatabase>& database, int32_t id)
{
    // The aliasing constructor points at the row inside the table but shares ownership of the
    // database, so nothing is copied and the row cannot outlive its table.
    return std::shared_ptr<const MasterCharacter>(database, &database->MasterCharacterTable().FindById(id));
}

} // namespace ostrel::testing
