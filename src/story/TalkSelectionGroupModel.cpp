/*
 * Gathers the options of one talk-selection group and works out which may be offered. The
 * constructor sorts the rows, picks a happy and a love option and notes earlier choices from the
 * saved chapter. GetSelectableTalkSelections then judges by the sums of the chapter it is given;
 * earlier choices play no part in that.
 */
#include "story/TalkSelectionGroupModel.h"

#include "savedata/SaveData.h"
#include "savedata/UserChapter.h"

#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"

#include "framework/TamberLogger.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

const MemoryDatabase& LoadedDatabase()
{
    const auto& database = MasterManager::Instance().Database();
    // Throws rather than yielding an empty group, so the two-argument constructor needs the master
    // data loaded first.
    if (!database)
        throw std::logic_error("a talk-selection group asked for before the master data is loaded");
    return *database;
}

const std::vector<std::shared_ptr<UserChapter>>& CurrentUserChapters()
{
    // Static because a reference to it is returned. Without save data the group simply has no
    // earlier choices.
    static const std::vector<std::shared_ptr<UserChapter>> none;
    const std::shared_ptr<SaveData> saveData = SaveData::Instance();
    return saveData ? saveData->UserChapters() : none;
}

bool Listed(const std::vector<MasterTalkSelection>& list, const MasterTalkSelection& selection)
{
    return std::any_of(
        list.begin(), list.end(), [&](const MasterTalkSelection& listed) { return listed.Id() == selection.Id(); });
}

} // namespace

TalkSelectionGroupModel::TalkSelectionGroupModel(int32_t talkSelectionGroupId, int32_t chapterId)
    : TalkSelectionGroupModel(talkSelectionGroupId, chapterId, LoadedDatabase(), CurrentUserChapters())
{
}

TalkSelectionGroupModel::TalkSelectionGroupModel(int32_t talkSelectionGroupId, int32_t chapterId,
    const MemoryDatabase& database, const std::vector<std::shared_ptr<UserChapter>>& userChapters)
    : _talkSelectionGroupId(talkSelectionGroupId)
{
    for (const MasterTalkSelection& row :
        database.MasterTalkSelectionTable().FindByTalkSelectionGroupId(talkSelectionGroupId))
        _talkSelections.push_back(row);
    // Must come before the picks below, where the first match wins and so has the lowest
    // SelectionNum.
    std::stable_sort(_talkSelections.begin(), _talkSelections.end(),
        [](const MasterTalkSelection& a, const MasterTalkSelection& b) { return a.SelectionNum() < b.SelectionNum(); });

    for (const MasterTalkSelection& selection : _talkSelections) {
        // The two tests are independent: a row with both a happy and a love value can fill both
        // places.
        if (!_happySelection && (selection.HappyValue() > 0 || selection.RequiredHappyValue() > 0))
            _happySelection = selection;
        if (!_loveSelection && (selection.LoveValue() > 0 || selection.RequiredLoveValue() > 0))
            _loveSelection = selection;
    }

    auto chapter = std::find_if(userChapters.begin(), userChapters.end(),
        [chapterId](const std::shared_ptr<UserChapter>& record) { return record && record->ChapterId() == chapterId; });
    if (chapter == userChapters.end())
        return;
    const std::vector<int32_t>& chosen = (*chapter)->SelectedTalkSelectionIds();
    // Walking the options rather than the saved ids gives the options' order and passes over ids
    // that belong to other groups.
    for (const MasterTalkSelection& selection : _talkSelections)
        if (std::find(chosen.begin(), chosen.end(), selection.Id()) != chosen.end())
            _selectedSelectionNums.push_back(selection.SelectionNum());
}

std::vector<MasterTalkSelection> TalkSelectionGroupModel::GetSelectableTalkSelections(
    const UserChapter& userChapter) const
{
    std::vector<MasterTalkSelection> selectable;
    // A single option without requirements is enough to keep back all that have one, whatever the
    // sums.
    for (const MasterTalkSelection& selection : _talkSelections)
        if (selection.RequiredHappyValue() == 0 && selection.RequiredLoveValue() == 0)
            selectable.push_back(selection);

    if (selectable.empty()) {
        const int32_t happy = userChapter.HappyValue();
        const int32_t love = userChapter.LoveValue();
        // Equal sums count as happy. If happy leads but the group has no happy option, the love
        // option is taken; if love leads and there is no love option, nothing is added here.
        if (happy >= love && _happySelection)
            selectable.push_back(*_happySelection);
        else if (_loveSelection)
            selectable.push_back(*_loveSelection);
        // The side's own option is offered, not the option whose requirement was reached.
        for (const MasterTalkSelection& selection : _talkSelections) {
            // With happy 5 and love 3, the happy option is already listed; a love requirement of 3
            // adds the love option too, while one of 4 does not.
            if (selection.RequiredHappyValue() > 0 && happy >= selection.RequiredHappyValue() && _happySelection
                && !Listed(selectable, *_happySelection))
                selectable.push_back(*_happySelection);
            if (selection.RequiredLoveValue() > 0 && love >= selection.RequiredLoveValue() && _loveSelection
                && !Listed(selectable, *_loveSelection))
                selectable.push_back(*_loveSelection);
        }
    }

    // Reached, for instance, at happy 1 and love 2 when the only option requires happy 3. A group
    // without rows returns an empty list and logs nothing.
    if (selectable.empty() && !_talkSelections.empty()) {
        TamberLogger::LogError("talk-selection group " + std::to_string(_talkSelectionGroupId)
            + " offers nothing at happy " + std::to_string(userChapter.HappyValue()) + " and love "
            + std::to_string(userChapter.LoveValue()) + "; every option is offered instead");
        selectable = _talkSelections;
    }
    // The steps above may add the happy option before a love option with a lower Id.
    std::stable_sort(selectable.begin(), selectable.end(),
        [](const MasterTalkSelection& a, const MasterTalkSelection& b) { return a.Id() < b.Id(); });
    return selectable;
}

} // namespace ostrel
