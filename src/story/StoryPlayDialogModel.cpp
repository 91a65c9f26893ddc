#include "story/StoryPlayDialogModel.h"

#include "savedata/SaveData.h"
#include "savedata/UserChapter.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

const MemoryDatabase& LoadedDatabase()
{
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("a story's reading made before the master data is loaded");
    return *database;
}

const SaveData& CurrentSaveData()
{
    const std::shared_ptr<SaveData> saveData = SaveData::Instance();
    if (!saveData)
        throw std::logic_error("a story's reading made before the save data is loaded");
    return *saveData;
}

} // namespace

StoryPlayDialogModel::StoryPlayDialogModel(ostrel::Story story, ostrel::MasterStory masterStory)
    : StoryPlayDialogModel(std::move(story), std::move(masterStory), LoadedDatabase(), CurrentSaveData())
{
}

StoryPlayDialogModel::StoryPlayDialogModel(
    ostrel::Story story, ostrel::MasterStory masterStory, const MemoryDatabase& database, const SaveData& saveData)
    : MasterStory(std::move(masterStory)),
      MasterSubChapter(database.MasterSubChapterTable().FindById(MasterStory.SubChapterId())),
      Story(std::move(story))
{
    const int32_t chapterId = MasterStory.ChapterId();
    const auto& chapters = saveData.UserChapters();
    auto chapter = std::find_if(
        chapters.begin(), chapters.end(), [chapterId](const std::shared_ptr<ostrel::UserChapter>& record) {
            return record && record->ChapterId() == chapterId;
        });
    if (chapter == chapters.end())
        throw std::runtime_error("the save data has no record of chapter " + std::to_string(chapterId));
    UserChapter = *chapter;
    for (const Paragraph& paragraph : Story.Paragraphs) {
        const int32_t groupId = paragraph.TalkSelectionGroupId;
        if (groupId > 0 && !TalkSelectionModelsMap.contains(groupId))
            TalkSelectionModelsMap.emplace(groupId, TalkSelectionGroupModel(groupId, chapterId, database, chapters));
    }
}

std::optional<MasterTalkSelection> StoryPlayDialogModel::GetSelectedTalkSelection(int32_t groupId) const
{
    auto group = TalkSelectionModelsMap.find(groupId);
    auto result = TalkSelectionResultIndexMap.find(groupId);
    if (group == TalkSelectionModelsMap.end() || result == TalkSelectionResultIndexMap.end())
        return std::nullopt;
    const std::vector<MasterTalkSelection>& options = group->second.TalkSelections();
    if (result->second < 0 || static_cast<size_t>(result->second) >= options.size())
        return std::nullopt;
    return options[static_cast<size_t>(result->second)];
}

} // namespace ostrel
