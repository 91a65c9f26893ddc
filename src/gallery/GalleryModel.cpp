/*
 * Gathers the lists behind the gallery's tabs at construction and later names the pictures to load
 * for them. The default constructor fetches the global master data and save data, then hands over
 * to the one that does the work. Each list is stored under its tab's number as a base pointer, and
 * RequireAssets casts it back, so the type stored under a key and the cast must agree.
 */
#include "gallery/GalleryModel.h"

#include "masterdata/MasterManager.h"

#include "engine/assets/Sprite.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ostrel {
namespace {

// Stops with a clear error here, because the list builders dereference the database unchecked. The
// returned copy shares ownership.
std::shared_ptr<const MemoryDatabase> LoadedDatabase()
{
    const auto& database = MasterManager::Instance().Database();
    if (!database)
        throw std::logic_error("the gallery needs the master data loaded");
    return database;
}

std::shared_ptr<SaveData> CurrentSaveData()
{
    auto saveData = SaveData::Instance();
    if (!saveData)
        throw std::logic_error("the gallery needs the save data loaded");
    return saveData;
}

std::unique_ptr<GalleryProfileListModel> CreateProfileListModel(const std::shared_ptr<const MemoryDatabase>& database)
{
    auto model = std::make_unique<GalleryProfileListModel>();
    // Each pointer shares ownership of the whole database while pointing at one row, so the row is
    // not copied and stays valid for as long as the list holds it.
    for (const MasterCharacter& character : database->MasterCharacterTable().All())
        model->MasterCharacters.push_back(std::shared_ptr<const MasterCharacter>(database, &character));
    return model;
}

std::unique_ptr<GalleryDictionaryModel> CreateWordListModel(const MemoryDatabase& database, const SaveData& saveData)
{
    const std::vector<int32_t>& unlocked = saveData.UnlockedDictionaryWordIds();
    std::vector<const MasterDictionaryWord*> words;
    // The words keep table order, not the order of unlocking. Both conditions must hold: an
    // unlocked word with a missing or empty description stays out, and so does a described word
    // not yet unlocked.
    for (const MasterDictionaryWord& word : database.MasterDictionaryWordTable().All())
        if (!word.Description().value_or("").empty()
            && std::find(unlocked.begin(), unlocked.end(), word.Id()) != unlocked.end())
            words.push_back(&word);
    return std::make_unique<GalleryDictionaryModel>(words);
}

void RequirePicture(IAssetRequestHandler& handler, const std::string& address)
{
    if (!address.empty())
        handler.RequireAsset<engine::Sprite>(address);
}

} // namespace

// The temporary save data pointer lives until the delegated constructor returns, so the reference
// is valid throughout; the model keeps none to it.
GalleryModel::GalleryModel() : GalleryModel(LoadedDatabase(), *CurrentSaveData())
{
}

GalleryModel::GalleryModel(std::shared_ptr<const MemoryDatabase> database, const SaveData& saveData)
    : _database(std::move(database))
{
    const auto& chapters = saveData.UserChapters();
    _listModelsMap[int32_t(GalleryTabType::Profile)] = CreateProfileListModel(_database);
    _listModelsMap[int32_t(GalleryTabType::Still)]
        = std::make_unique<GalleryImageListModel>(GalleryImageListModel::FromStills(_database, chapters));
    _listModelsMap[int32_t(GalleryTabType::Background)]
        = std::make_unique<GalleryImageListModel>(GalleryImageListModel::FromBackgrounds(_database, chapters));
    _listModelsMap[int32_t(GalleryTabType::Words)] = CreateWordListModel(*_database, saveData);
}

void GalleryModel::RequireAssets(IAssetRequestHandler& handler) const
{
    // The static casts rely on the constructor having stored a GalleryImageListModel under both of
    // these keys.
    for (GalleryTabType type : {GalleryTabType::Still, GalleryTabType::Background})
        for (const auto& cell : static_cast<const GalleryImageListModel&>(ListModel(type)).ContentModels)
            RequirePicture(handler, cell->ImagePath());
    const auto& profiles = static_cast<const GalleryProfileListModel&>(ListModel(GalleryTabType::Profile));
    for (const auto& character : profiles.MasterCharacters) {
        // The setting row requests its own pictures; only the name label's address is read from
        // the character.
        _database->MasterCharacterAssetSettingTable()
            .FindById(character->DefaultCharacterAssetSettingId1())
            .RequireAssets(handler);
        RequirePicture(handler, character->NameLabelAssetPath().value_or(""));
    }
}

} // namespace ostrel
