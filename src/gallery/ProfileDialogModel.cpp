/*
 * Combines the master data with the player's saved progress into what the profile dialog shows.
 * The main constructor first joins the read stories of all routes and finds the character's own
 * route, then sorts the introductions into two lists with these as input for their locks, and
 * finally settles the career lock. The remaining methods read that result or rewrite text.
 */
#include "gallery/ProfileDialogModel.h"

#include "masterdata/MasterManager.h"

#include "engine/serial/Utf8.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ostrel {
namespace {

std::shared_ptr<const MemoryDatabase> LoadedDatabase()
{
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the profile needs the master data loaded");
    return database;
}

std::shared_ptr<SaveData> CurrentSaveData()
{
    auto saveData = SaveData::Instance();
    if (!saveData)
        throw std::logic_error("the profile needs the save data loaded");
    return saveData;
}

} // namespace

// CurrentSaveData's pointer lives until the delegated constructor returns, which is long enough,
// as no reference to the save data is stored.
ProfileDialogModel::ProfileDialogModel(std::shared_ptr<const MasterCharacter> character)
    : ProfileDialogModel(std::move(character), LoadedDatabase(), *CurrentSaveData())
{
}

ProfileDialogModel::ProfileDialogModel(std::shared_ptr<const MasterCharacter> character,
    const std::shared_ptr<const MemoryDatabase>& database, const SaveData& saveData)
    : Character(std::move(character))
{
    const auto& userChapters = saveData.UserChapters();
    std::vector<int32_t> readStoryIds;
    // Null chapters are skipped. A story read in two routes appears twice, which does not matter
    // because the list is only searched.
    for (const auto& chapter : userChapters)
        if (chapter)
            readStoryIds.insert(readStoryIds.end(), chapter->ReadStoryIds().begin(), chapter->ReadStoryIds().end());

    // Stays null when the character has no master chapter or the player has no entry for it.
    const UserChapter* selfUserChapter = nullptr;
    const MasterChapter* chapter = nullptr;
    if (database->MasterChapterTable().TryFindByCharacterId(Character->Id(), chapter)) {
        auto found = std::find_if(userChapters.begin(), userChapters.end(),
            [&](const auto& userChapter) { return userChapter && userChapter->ChapterId() == chapter->Id(); });
        if (found != userChapters.end())
            selfUserChapter = found->get();
    }

    for (const MasterCharacterIntroduction& introduction :
        database->MasterCharacterIntroductionTable().FindByCharacterId(Character->Id())) {
        // The aliasing constructor shares ownership of the whole database while pointing at one
        // row, so no row is copied.
        std::shared_ptr<const MasterCharacterIntroduction> row(database, &introduction);
        auto& list = introduction.Type() == PlayerIntroductionType ? PlayerIntroductions : CharacterIntroductions;
        list.emplace_back(std::move(row), selfUserChapter, readStoryIds);
    }

    const int32_t careerStoryId = Character->CareerChangedStoryId();
    // An id of 0 or less means there is no lock at all. With id 12, one route having read 12 is
    // enough to unlock the change.
    CareerChangeLocked
        = careerStoryId >= 1 && std::none_of(userChapters.begin(), userChapters.end(), [&](const auto& userChapter) {
              return userChapter
                  && std::find(userChapter->ReadStoryIds().begin(), userChapter->ReadStoryIds().end(), careerStoryId)
                  != userChapter->ReadStoryIds().end();
          });
}

int32_t ProfileDialogModel::GetCharacterAssetSettingId(bool isMonsterState, bool isPose2) const
{
    if (isMonsterState)
        return isPose2 ? Character->MonsterCharacterAssetSettingId2() : Character->MonsterCharacterAssetSettingId1();
    return isPose2 ? Character->DefaultCharacterAssetSettingId2() : Character->DefaultCharacterAssetSettingId1();
}

std::string ProfileDialogModel::GetCareerText(std::optional<bool> careerChanged) const
{
    return careerChanged.value_or(!CareerChangeLocked) ? Character->Career2().value_or("")
                                                       : Character->Career().value_or("");
}

std::string ProfileDialogModel::ReplaceUserName(const std::string& text)
{
    auto saveData = SaveData::Instance();
    return ReplaceUserName(text, saveData ? saveData->KanjiMeiName() : std::string());
}

std::string ProfileDialogModel::ReplaceUserName(const std::string& text, const std::string& kanjiMeiName)
{
    // Line breaks come first, so a backslash-n inside the player's name would be inserted
    // unchanged.
    std::string result = engine::serial::ReplaceAll(text, "\\n", "\n");
    if (kanjiMeiName.empty())
        return result;
    return engine::serial::ReplaceAll(result, AkariName, kanjiMeiName);
}

} // namespace ostrel
