/*
 * Works out which assets a story step needs, carries staging over from the step before, collects
 * the dictionary links of a log text, and reads and writes lists of steps. RequireAssets resolves
 * the paragraph's codes through the master database, stores the character settings and speaker
 * frame in the paragraph, and hands the addresses to the request handler. It looks at this
 * paragraph's own columns, so ApplyPrevParagraph has to run first for inherited staging to be
 * requested. A code without a matching row is passed over rather than reported.
 */
#include "masterdata/scenario/Paragraph.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/serial/Formatters.h"
#include "engine/serial/Utf8.h"
#include "framework/IAssetRequestHandler.h"
#include "masterdata/MasterManager.h"
#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/scenario/Story.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel {
namespace {

// An absent column and an empty one count as the same; callers rely on this check before they
// dereference a column.
bool IsEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

constexpr std::string_view DefaultSpeakerFrame = "story_serif_window_name_frame_def";

// Null stands alike for an absent or empty code, the "null" marker and a code without a row, so
// the caller tests one condition. The emptiness test comes first because the code is dereferenced
// right after it.
std::shared_ptr<const MasterCharacterAssetSetting> FindPosition(
    const MemoryDatabase& database, const std::optional<std::string>& code)
{
    if (IsEmpty(code) || *code == Story::NullText) {
        return nullptr;
    }
    const MasterCharacterAssetSettingTable& table = database.MasterCharacterAssetSettingTable();
    const MasterCharacterAssetSetting* row = nullptr;
    if (!table.TryFindByAssetCode(std::string_view(*code), row)) {
        return nullptr;
    }
    return table.Share(*row);
}

void CheckRegex(UErrorCode status)
{
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("link tag search: ") + u_errorName(status));
    }
}

const icu::RegexPattern& LinkTagPattern()
{
    // Compiled on the first call and kept until the program ends; initialisation of a local static
    // is thread-safe, and if it throws, the next call tries again. The status is checked inside,
    // so a failed compile throws before the pointer is dereferenced.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        const std::string_view source = Paragraph::LinkTagRegex;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(icu::StringPiece(source.data(), static_cast<int32_t>(source.size()))), 0,
            status));
        CheckRegex(status);
        return compiled;
    }();
    return *pattern;
}

} // namespace

void Paragraph::RequireAssets(IAssetRequestHandler& handler)
{
    const std::shared_ptr<const MemoryDatabase>& database = MasterManager::Instance().Database();
    if (!database) {
        throw std::logic_error("paragraph assets asked for before the master data is loaded");
    }
    RequireAssets(handler, *database);
}

void Paragraph::RequireAssets(IAssetRequestHandler& handler, const MemoryDatabase& database)
{
    LoadCharacterAssetSettings(database);
    for (const auto& setting : {CharacterCenterAssetSetting, CharacterLeftAssetSetting, CharacterRightAssetSetting}) {
        if (setting) {
            setting->RequireAssets(handler);
        }
    }

    // An empty code names nothing; it must not match a row whose code is absent.
    const MasterSe* se = nullptr;
    if (!IsEmpty(Se) && database.MasterSeTable().TryFindByAssetCode(std::string_view(*Se), se)) {
        handler.RequireAsset<engine::AudioClip>("Se/" + se->AssetPath().value_or(""));
    }
    const MasterBackground* background = nullptr;
    if (!IsEmpty(Background)
        && database.MasterBackgroundTable().TryFindByAssetCode(std::string_view(*Background), background)) {
        handler.RequireAsset<engine::Sprite>("Background/" + background->FileName().value_or(""));
    }

    RequireEffectAsset(handler, database, Effect1, Effect1Value);
    RequireEffectAsset(handler, database, Effect2, Effect2Value);
    RequireEffectAsset(handler, database, Effect3, Effect3Value);
    RequireEffectAsset(handler, database, Effect4, Effect4Value);
    RequireEffectAsset(handler, database, Effect5, Effect5Value);

    // Set before the lookup, so an absent or unknown speaker still gets a frame and a repeated
    // call does not keep the old one. The full name is tried as it stands first; when that fails,
    // "太郎の声" is looked up as "太郎".
    SpeakerSpriteName = DefaultSpeakerFrame;
    if (!IsEmpty(Speaker)) {
        const MasterCharacterTable& characters = database.MasterCharacterTable();
        const MasterCharacter* character = nullptr;
        // A character's voice off stage ("…の声") speaks in that character's frame.
        if (characters.TryFindByFullName(std::string_view(*Speaker), character)
            || characters.TryFindByFullName(
                std::string_view(engine::serial::ReplaceAll(*Speaker, "の声", "")), character)) {
            SpeakerSpriteName = character->SpeakerFrameAssetCode();
        }
    }
    handler.RequireAsset<engine::Sprite>("Images/Story/StoryPlay/" + SpeakerSpriteName);
}

void Paragraph::LoadCharacterAssetSettings(const MemoryDatabase& database)
{
    CharacterCenterAssetSetting = FindPosition(database, CharacterCenter);
    CharacterLeftAssetSetting = FindPosition(database, CharacterLeft);
    CharacterRightAssetSetting = FindPosition(database, CharacterRight);
}

void Paragraph::RequireEffectAsset(IAssetRequestHandler& handler, const MemoryDatabase& database,
    const std::optional<std::string>& effect, const std::optional<std::string>& value)
{
    // An effect without a value asks for nothing: it names no address, and an empty code must not
    // match a row whose code is absent or empty.
    if (IsEmpty(value)) {
        return;
    }
    // For ParticleEffect the value is a script code leading to a row that holds the path; for
    // ShowTimeline the value is itself the address. An absent effect compares unequal to both
    // names and asks for nothing.
    if (effect == "ParticleEffect") {
        const MasterStoryParticleEffect* particle = nullptr;
        if (database.MasterStoryParticleEffectTable().TryFindByScriptCode(std::string_view(*value), particle)) {
            handler.RequireAsset(engine::AssetKind::Template, "Effects/" + particle->AssetPath().value_or(""));
        }
    } else if (effect == "ShowTimeline") {
        handler.RequireAsset(engine::AssetKind::Template, *value);
    }
}

void Paragraph::ApplyPrevParagraph(const Paragraph& previous)
{
    // This copies what the previous paragraph holds at that moment, so a list has to be filled in
    // playing order: backgrounds "a", empty, empty become "a", "a", "a", while going backwards
    // would leave the third one empty.
    for (auto column : {&Paragraph::CharacterCenter, &Paragraph::CharacterLeft, &Paragraph::CharacterRight,
             &Paragraph::Background, &Paragraph::Bgm}) {
        if (IsEmpty(this->*column)) {
            this->*column = previous.*column;
        }
    }
}

std::vector<int32_t> Paragraph::IncludedDictionaryWordIds() const
{
    if (IsEmpty(LogMessage)) {
        return {};
    }
    return LinkedDictionaryWordIds(*LogMessage);
}

std::vector<int32_t> Paragraph::LinkedDictionaryWordIds(std::string_view logMessage)
{
    std::vector<int32_t> ids;
    UErrorCode status = U_ZERO_ERROR;
    const icu::RegexPattern& pattern = LinkTagPattern();
    // ICU calls do nothing once the status holds a failure, so the check below covers both this
    // lookup and the creation of the matcher.
    const int32_t idGroup = pattern.groupNumberFromName(icu::UnicodeString(u"id"), status);
    const icu::UnicodeString text
        = icu::UnicodeString::fromUTF8(icu::StringPiece(logMessage.data(), static_cast<int32_t>(logMessage.size())));
    // The matcher refers to the text without copying it, so the text has to outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    CheckRegex(status);
    while (matcher->find(status)) {
        std::string id;
        matcher->group(idGroup, status).toUTF8String(id);
        CheckRegex(status);
        // A word id that is not a 32-bit decimal number links nothing.
        int32_t value = 0;
        // The pattern's \w+ also lets letters through, so the number must use up the whole id:
        // "12a" stops at the "a" and is dropped, and "4294967296" is out of range. Links 12, 7, 12
        // give 12, 7, and "007" counts as 7.
        const auto [last, error] = std::from_chars(id.data(), id.data() + id.size(), value);
        if (error == std::errc() && last == id.data() + id.size()
            && std::find(ids.begin(), ids.end(), value) == ids.end()) {
            ids.push_back(value);
        }
    }
    // A failed search ends the loop just as running out of matches does; this check tells the two
    // apart, so a partial list is not returned.
    CheckRegex(status);
    return ids;
}

} // namespace ostrel

namespace engine::serial {

void Formatter<std::vector<ostrel::Paragraph>>::Serialize(
    Writer& writer, const std::vector<ostrel::Paragraph>& paragraphs, const Options& options)
{
    writer.WriteArrayHeader(static_cast<uint32_t>(paragraphs.size()));
    for (const ostrel::Paragraph& paragraph : paragraphs) {
        Formatter<ostrel::Paragraph>::Serialize(writer, paragraph, options);
    }
}

std::vector<ostrel::Paragraph> Formatter<std::vector<ostrel::Paragraph>>::Deserialize(
    Reader& reader, const Options& options)
{
    if (reader.TryReadNil()) {
        return {};
    }
    Reader::DepthScope depth(reader);
    const uint32_t count = reader.ReadArrayHeader();
    std::vector<ostrel::Paragraph> paragraphs;
    // The count comes from the input, so the reader decides how much to reserve for it. That
    // affects allocation alone; the loop still goes through count entries.
    paragraphs.reserve(reader.ReservableCount(count, sizeof(ostrel::Paragraph)));
    for (uint32_t i = 0; i < count; ++i) {
        if (reader.TryReadNil()) {
            paragraphs.emplace_back();
        } else {
            paragraphs.push_back(Formatter<ostrel::Paragraph>::Deserialize(reader, options));
        }
    }
    return paragraphs;
}

} // namespace engine::serial
