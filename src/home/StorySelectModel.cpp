/*
 * Builds a chapter model for each chapter handed in, pairs it with the player's record of that
 * chapter, and picks the chapter to open on. The short constructor fetches the loaded master data
 * and current save data and delegates to the long one. Later lookups go by chapter id through
 * FindChapterModel, which is why ids must be unique.
 */
#include "home/StorySelectModel.h"

#include "savedata/SaveData.h"
#include "savedata/UserChapter.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

const MemoryDatabase& CurrentDatabase()
{
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the master data is not loaded");
    return *database;
}

const std::vector<std::shared_ptr<UserChapter>>& CurrentUserChapters()
{
    // Gives the returned reference something that outlives the call when there is no current save
    // data.
    static const std::vector<std::shared_ptr<UserChapter>> none;
    auto saveData = SaveData::Instance();
    return saveData ? saveData->UserChapters() : none;
}

} // namespace

StorySelectModel::StorySelectModel(const std::vector<MasterChapter>& chapters, std::optional<int32_t> focusStoryId)
    : StorySelectModel(chapters, focusStoryId, CurrentDatabase(), CurrentUserChapters())
{
}

StorySelectModel::StorySelectModel(const std::vector<MasterChapter>& chapters, std::optional<int32_t> focusStoryId,
    const MemoryDatabase& database, const std::vector<std::shared_ptr<UserChapter>>& userChapters)
{
    if (chapters.empty())
        throw std::runtime_error("the story select has no chapter");
    for (const MasterChapter& chapter : chapters) {
        // The search sees the models built so far, so the second chapter with an id is caught
        // before it is added.
        if (FindChapterModel(chapter.Id()))
            throw std::runtime_error("chapter " + std::to_string(chapter.Id()) + " is given twice");
        std::shared_ptr<UserChapter> userChapter;
        // The first non-null record with the chapter's id wins; without a match the chapter model
        // receives null.
        for (const auto& candidate : userChapters)
            if (candidate && candidate->ChapterId() == chapter.Id()) {
                userChapter = candidate;
                break;
            }
        _chapterModels.push_back(std::make_shared<StorySelectChapterModel>(chapter, database, userChapter));
    }
    // Has to follow the loop, because ChooseChapter reads the first model and searches the others.
    _selectingChapterId = ChooseChapter(focusStoryId, database);
}

int32_t StorySelectModel::ChooseChapter(std::optional<int32_t> focusStoryId, const MemoryDatabase& database) const
{
    const int32_t first = _chapterModels.front()->MasterChapter().Id();
    const MasterStory* story = nullptr;
    if (!focusStoryId || !database.MasterStoryTable().TryFindById(*focusStoryId, story))
        return first;
    auto chapter = FindChapterModel(story->ChapterId());
    if (!chapter)
        throw std::runtime_error(
            "the focus story " + std::to_string(story->Id()) + " belongs to no chapter of the story select");
    // A focus story opens its own chapter only if it is unlocked: with chapters 1 and 3, a story
    // of chapter 3 gives 3 when unlocked and 1 when locked. If its sub-chapter matches none of the
    // models, the last return also gives the first chapter.
    for (const StorySelectSubChapterModel& subChapter : chapter->SubChapterModels()) {
        if (subChapter.SubChapter().Id() != story->SubChapterId())
            continue;
        for (const StorySelectStoryModel& model : subChapter.StoryModels())
            if (model.Story().Id() == story->Id())
                return model.Unlocked() ? story->ChapterId() : first;
        throw std::runtime_error("the focus story " + std::to_string(story->Id()) + " is missing from its sub-chapter");
    }
    return first;
}

std::shared_ptr<StorySelectChapterModel> StorySelectModel::FindChapterModel(int32_t chapterId) const
{
    for (const auto& chapter : _chapterModels)
        if (chapter->MasterChapter().Id() == chapterId)
            return chapter;
    return nullptr;
}

std::shared_ptr<StorySelectChapterModel> StorySelectModel::SelectingChapterModel() const
{
    // The setter stores any id unchecked, so an unknown one first shows up here.
    auto chapter = FindChapterModel(_selectingChapterId);
    if (!chapter)
        throw std::out_of_range("no chapter " + std::to_string(_selectingChapterId) + " in the story select");
    return chapter;
}

} // namespace ostrel
