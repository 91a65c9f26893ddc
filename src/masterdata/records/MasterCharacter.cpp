/*
 * Builds character records and derives one sprite name from them. The constructor moves its texts
 * into the members and copies the numbers, and SpeakerFrameAssetCode later reads the stored prefix
 * on each call, so nothing is cached that could go stale.
 */
#include "masterdata/records/MasterCharacter.h"

#include <utility>

namespace ostrel {

// Text and number parameters are mixed, and the four asset setting ids stand side by side in the
// order default 1, monster 1, default 2, monster 2. Swapping two of them compiles without
// complaint, so callers must follow this interleaved order and not group both defaults first.
MasterCharacter::MasterCharacter(int32_t id, std::optional<std::string> assetPrefix, std::optional<std::string> career,
    std::optional<std::string> career2, int32_t careerChangedStoryId, std::optional<std::string> dislike,
    std::optional<std::string> firstName, std::optional<std::string> firstNameRuby, std::optional<std::string> fullName,
    std::optional<std::string> height, std::optional<std::string> hobby, std::optional<std::string> lastName,
    std::optional<std::string> lastNameRuby, std::optional<std::string> like, std::optional<std::string> personality,
    int32_t profileBackgroundId, std::optional<std::string> rgb, std::optional<std::string> schoolGrade,
    int32_t defaultCharacterAssetSettingId1, int32_t monsterCharacterAssetSettingId1,
    int32_t defaultCharacterAssetSettingId2, int32_t monsterCharacterAssetSettingId2,
    std::optional<std::string> nameLabelAssetPath, std::optional<std::string> careerUnlockConditionText)
    : _id(id),
      _assetPrefix(std::move(assetPrefix)),
      _career(std::move(career)),
      _career2(std::move(career2)),
      _careerChangedStoryId(careerChangedStoryId),
      _dislike(std::move(dislike)),
      _firstName(std::move(firstName)),
      _firstNameRuby(std::move(firstNameRuby)),
      _fullName(std::move(fullName)),
      _height(std::move(height)),
      _hobby(std::move(hobby)),
      _lastName(std::move(lastName)),
      _lastNameRuby(std::move(lastNameRuby)),
      _like(std::move(like)),
      _personality(std::move(personality)),
      _profileBackgroundId(profileBackgroundId),
      _rgb(std::move(rgb)),
      _schoolGrade(std::move(schoolGrade)),
      _defaultCharacterAssetSettingId1(defaultCharacterAssetSettingId1),
      _monsterCharacterAssetSettingId1(monsterCharacterAssetSettingId1),
      _defaultCharacterAssetSettingId2(defaultCharacterAssetSettingId2),
      _monsterCharacterAssetSettingId2(monsterCharacterAssetSettingId2),
      _nameLabelAssetPath(std::move(nameLabelAssetPath)),
      _careerUnlockConditionText(std::move(careerUnlockConditionText))
{
}

std::string MasterCharacter::SpeakerFrameAssetCode() const
{
    // With the prefix "abc" this gives "story_serif_window_name_frame_abc". Without a prefix
    // value_or supplies an empty text, so the result ends in the underscore and no empty optional
    // is dereferenced.
    return "story_serif_window_name_frame_" + _assetPrefix.value_or("");
}

} // namespace ostrel
