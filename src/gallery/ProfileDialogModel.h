#pragma once

#include "gallery/ProfileDialogIntroductionModel.h"

#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/records/MasterCharacter.h"
#include "savedata/SaveData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// What the profile dialog shows of one character beyond its row: its introductions split by
// whom they address, each with its lock; whether its career has changed yet; which picture
// switches it offers. Computed once from the master data and the player's progress.
class ProfileDialogModel {
public:
    static constexpr const char* AkariName = "灯里";
    static constexpr int32_t AkariId = 100;
    static constexpr int32_t PlayerIntroductionType = 1;

    // From the loaded master data and the current save data; the introductions are rows of
    // the database and keep it alive.
    explicit ProfileDialogModel(std::shared_ptr<const MasterCharacter> character);
    ProfileDialogModel(std::shared_ptr<const MasterCharacter> character,
        const std::shared_ptr<const MemoryDatabase>& database, const SaveData& saveData);

    std::shared_ptr<const MasterCharacter> Character;
    std::vector<ProfileDialogIntroductionModel> PlayerIntroductions;
    std::vector<ProfileDialogIntroductionModel> CharacterIntroductions;
    bool CareerChangeLocked = true;

    bool IsAkari() const { return Character->Id() == AkariId; }
    bool StyleSwitchActive() const { return Character->MonsterCharacterAssetSettingId1() > 0; }
    bool PoseSwitchActive() const { return Character->DefaultCharacterAssetSettingId2() > 0; }

    int32_t GetCharacterAssetSettingId(bool isMonsterState, bool isPose2) const;
    // Career2 once changed, Career before; without a value, as the progress has it.
    std::string GetCareerText(std::optional<bool> careerChanged = std::nullopt) const;

    // The text with every backslash-n as a line break and, when the player has a given name,
    // every default heroine name replaced by it. The current save data's name is used.
    static std::string ReplaceUserName(const std::string& text);
    static std::string ReplaceUserName(const std::string& text, const std::string& kanjiMeiName);
};

} // namespace ostrel
