/*
 * Carries one character's profile as stored: names with their readings, career texts, personal
 * details, a color text, and ids that point to other data. Getters return the values unchanged,
 * apart from SpeakerFrameAssetCode, which builds a name from the asset prefix. SerialFields pairs
 * each stored member with a serialized name, so a default-constructed record can be filled from
 * outside although the members are private.
 */
#pragma once

#include "engine/serial/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace ostrel {

// One character with profile texts and picture sets.
class MasterCharacter {
public:
    static constexpr std::string_view TypeName = "Ostrel.MasterCharacter";

    // Needed for filling a record in steps: the object first exists with zero numbers and absent
    // texts, and the values come afterwards.
    MasterCharacter() = default;
    MasterCharacter(int32_t id, std::optional<std::string> assetPrefix, std::optional<std::string> career,
        std::optional<std::string> career2, int32_t careerChangedStoryId, std::optional<std::string> dislike,
        std::optional<std::string> firstName, std::optional<std::string> firstNameRuby,
        std::optional<std::string> fullName, std::optional<std::string> height, std::optional<std::string> hobby,
        std::optional<std::string> lastName, std::optional<std::string> lastNameRuby, std::optional<std::string> like,
        std::optional<std::string> personality, int32_t profileBackgroundId, std::optional<std::string> rgb,
        std::optional<std::string> schoolGrade, int32_t defaultCharacterAssetSettingId1,
        int32_t monsterCharacterAssetSettingId1, int32_t defaultCharacterAssetSettingId2,
        int32_t monsterCharacterAssetSettingId2, std::optional<std::string> nameLabelAssetPath,
        std::optional<std::string> careerUnlockConditionText);

    int32_t Id() const { return _id; }
    const std::optional<std::string>& AssetPrefix() const { return _assetPrefix; }
    const std::optional<std::string>& Career() const { return _career; }
    const std::optional<std::string>& Career2() const { return _career2; }
    // Career, Career2 and this id are handed out side by side. The record does not decide which
    // career text applies; that choice is left to the caller.
    int32_t CareerChangedStoryId() const { return _careerChangedStoryId; }
    const std::optional<std::string>& Dislike() const { return _dislike; }
    const std::optional<std::string>& FirstName() const { return _firstName; }
    const std::optional<std::string>& FirstNameRuby() const { return _firstNameRuby; }
    // Stored on its own and not joined from FirstName and LastName, so a change to either of those
    // does not show here.
    const std::optional<std::string>& FullName() const { return _fullName; }
    // Text, not a number, so it can be shown as it is but has to be parsed before any comparison
    // by size.
    const std::optional<std::string>& Height() const { return _height; }
    const std::optional<std::string>& Hobby() const { return _hobby; }
    const std::optional<std::string>& LastName() const { return _lastName; }
    const std::optional<std::string>& LastNameRuby() const { return _lastNameRuby; }
    const std::optional<std::string>& Like() const { return _like; }
    const std::optional<std::string>& Personality() const { return _personality; }
    int32_t ProfileBackgroundId() const { return _profileBackgroundId; }
    // Returned as raw text; whoever needs a color must parse it and handle an absent value.
    const std::optional<std::string>& Rgb() const { return _rgb; }
    const std::optional<std::string>& SchoolGrade() const { return _schoolGrade; }
    // The four setting ids form two numbered pairs, each with a default and a monster variant.
    // They are bare numbers here, and the record does not look up the settings behind them.
    int32_t DefaultCharacterAssetSettingId1() const { return _defaultCharacterAssetSettingId1; }
    int32_t MonsterCharacterAssetSettingId1() const { return _monsterCharacterAssetSettingId1; }
    int32_t DefaultCharacterAssetSettingId2() const { return _defaultCharacterAssetSettingId2; }
    int32_t MonsterCharacterAssetSettingId2() const { return _monsterCharacterAssetSettingId2; }
    const std::optional<std::string>& NameLabelAssetPath() const { return _nameLabelAssetPath; }
    const std::optional<std::string>& CareerUnlockConditionText() const { return _careerUnlockConditionText; }

    // Name of the speaker's name-frame sprite; never empty, even without a prefix.
    std::string SpeakerFrameAssetCode() const;

    // Pointers to private members may be formed here because this is a member function; code that
    // receives them can then read and write the fields without being a friend. Each text must stay
    // paired with the right member, since many members share a type and a mix-up would still
    // compile.
    static constexpr auto SerialFields()
    {
        using engine::serial::Field;
        // The entries follow the declaration order of the members, which makes it simple to check
        // that none is left out.
        return std::tuple {Field("Id", &MasterCharacter::_id), Field("AssetPrefix", &MasterCharacter::_assetPrefix),
            Field("Career", &MasterCharacter::_career), Field("Career2", &MasterCharacter::_career2),
            Field("CareerChangedStoryId", &MasterCharacter::_careerChangedStoryId),
            Field("Dislike", &MasterCharacter::_dislike), Field("FirstName", &MasterCharacter::_firstName),
            Field("FirstNameRuby", &MasterCharacter::_firstNameRuby), Field("FullName", &MasterCharacter::_fullName),
            Field("Height", &MasterCharacter::_height), Field("Hobby", &MasterCharacter::_hobby),
            Field("LastName", &MasterCharacter::_lastName), Field("LastNameRuby", &MasterCharacter::_lastNameRuby),
            Field("Like", &MasterCharacter::_like), Field("Personality", &MasterCharacter::_personality),
            Field("ProfileBackgroundId", &MasterCharacter::_profileBackgroundId), Field("Rgb", &MasterCharacter::_rgb),
            Field("SchoolGrade", &MasterCharacter::_schoolGrade),
            Field("DefaultCharacterAssetSettingId1", &MasterCharacter::_defaultCharacterAssetSettingId1),
            Field("MonsterCharacterAssetSettingId1", &MasterCharacter::_monsterCharacterAssetSettingId1),
            Field("DefaultCharacterAssetSettingId2", &MasterCharacter::_defaultCharacterAssetSettingId2),
            Field("MonsterCharacterAssetSettingId2", &MasterCharacter::_monsterCharacterAssetSettingId2),
            Field("NameLabelAssetPath", &MasterCharacter::_nameLabelAssetPath),
            Field("CareerUnlockConditionText", &MasterCharacter::_careerUnlockConditionText)};
    }

private:
    // Members are initialized in the order declared here, whatever the order of the constructor's
    // initializer list, so keep the two lists alike.
    int32_t _id = 0;
    std::optional<std::string> _assetPrefix;
    std::optional<std::string> _career;
    std::optional<std::string> _career2;
    // The zero initializers matter for default construction: without them the numbers would be
    // indeterminate. A 0 left over from that state looks the same as a stored 0.
    int32_t _careerChangedStoryId = 0;
    std::optional<std::string> _dislike;
    std::optional<std::string> _firstName;
    std::optional<std::string> _firstNameRuby;
    std::optional<std::string> _fullName;
    std::optional<std::string> _height;
    std::optional<std::string> _hobby;
    std::optional<std::string> _lastName;
    std::optional<std::string> _lastNameRuby;
    std::optional<std::string> _like;
    std::optional<std::string> _personality;
    int32_t _profileBackgroundId = 0;
    std::optional<std::string> _rgb;
    std::optional<std::string> _schoolGrade;
    // Same interleaved order as the constructor parameters: both variants of pair 1, then both of
    // pair 2.
    int32_t _defaultCharacterAssetSettingId1 = 0;
    int32_t _monsterCharacterAssetSettingId1 = 0;
    int32_t _defaultCharacterAssetSettingId2 = 0;
    int32_t _monsterCharacterAssetSettingId2 = 0;
    std::optional<std::string> _nameLabelAssetPath;
    std::optional<std::string> _careerUnlockConditionText;
};

} // namespace ostrel
