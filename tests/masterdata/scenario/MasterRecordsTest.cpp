/*
 * Exercises what master records compute from their stored fields: the speaker list, the frame
 * asset code, the ticket flag, and the pictures of a character. Setting builds a row from the few
 * fields that matter here, and the fakes stand in for asset loading. A picture's address is a
 * fixed prefix plus the row's code, and the same address serves first to request it and later to
 * look it up.
 */
#include "FakeAssets.h"

#include "engine/assets/Sprite.h"
#include "masterdata/records/MasterCharacter.h"
#include "masterdata/records/MasterCharacterAssetSetting.h"
#include "masterdata/records/MasterStory.h"
#include "masterdata/scenario/CharacterContent.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using engine::AssetKind;
using Text = std::optional<std::string>;

// Id, asset code, face position and character name are fixed; later tests compare against "code",
// "name" and (1.5, -2).
MasterCharacterAssetSetting Setting(Text full, Text face, Text eye, Text speakers)
{
    return MasterCharacterAssetSetting(
        4, "code", std::move(full), std::move(face), std::move(eye), 1.5f, -2.0f, std::move(speakers), "name");
}

TEST(MasterRecordsTest, SpeakerNamesSplitAtEveryComma)
{
    // N commas give N + 1 names, so "," gives two empty ones. Absent or empty text is the
    // exception and gives no names at all. Spaces are kept, as " b" shows.
    const std::vector<std::pair<Text, std::vector<std::string>>> cases = {
        {std::nullopt, {}},
        {"", {}},
        {"ユウ", {"ユウ"}},
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"a, b", {"a", " b"}},
    };
    for (const auto& [names, expected] : cases) {
        SCOPED_TRACE(names.value_or("(none)"));
        // A row made in code has its list from the constructor on.
        const MasterCharacterAssetSetting row = Setting("f", "", "", names);
        ASSERT_TRUE(row.SpeakerNamesList());
        EXPECT_EQ(*row.SpeakerNamesList(), expected);
    }
}

TEST(MasterRecordsTest, OnAfterDeserializeReplacesTheList)
{
    MasterCharacterAssetSetting row = Setting("f", "", "", "a,b");
    // Holding the old list keeps it alive, so the new one cannot take its address and the pointer
    // comparison stays meaningful.
    const auto first = row.SpeakerNamesList();
    row.OnAfterDeserialize();
    EXPECT_NE(row.SpeakerNamesList(), first);
    EXPECT_EQ(*row.SpeakerNamesList(), *first);
}

TEST(MasterRecordsTest, DerivedMembers)
{
    // An absent prefix gives the same code as an empty one: the fixed part alone.
    for (const auto& [prefix, code] :
        std::vector<std::pair<Text, std::string>> {{std::nullopt, "story_serif_window_name_frame_"},
            {"", "story_serif_window_name_frame_"}, {"yuu", "story_serif_window_name_frame_yuu"}}) {
        MasterCharacter character(
            1, prefix, {}, {}, 0, {}, {}, {}, "ユウ", {}, {}, {}, {}, {}, {}, 0, {}, {}, 0, 0, 0, 0, {}, {});
        EXPECT_EQ(character.SpeakerFrameAssetCode(), code);
    }
    // Only a use count above zero requires a ticket; -1 behaves like 0.
    for (const auto& [ticketUse, required] :
        std::vector<std::pair<int32_t, bool>> {{-1, false}, {0, false}, {1, true}, {3, true}}) {
        MasterStory story(1, {}, 0, 0, 0, {}, 0, {}, 0, ticketUse, {}, {});
        EXPECT_EQ(story.TicketRequired(), required) << ticketUse;
    }
}

// One row's three picture codes and the addresses expected for them, in request order.
struct PictureCase {
    const char* name;
    Text full, face, eye;
    std::vector<std::string> requests;
};

TEST(MasterRecordsTest, RequireAssetsAsksForTheLayersThatExist)
{
    // The face and eye layers are left out when their code is absent or empty, but the full
    // picture is requested in either case.
    const std::vector<PictureCase> cases = {
        {"all layers", "f", "fa", "e",
            {"Images/Character/full/f", "Images/Character/face/fa", "Images/Character/eye/e"}},
        {"empty layers", "f", "", std::nullopt, {"Images/Character/full/f"}},
        {"absent full picture still asks for the bare prefix", std::nullopt, std::nullopt, "e",
            {"Images/Character/full/", "Images/Character/eye/e"}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::RecordingRequestHandler handler;
        Setting(c.full, c.face, c.eye, "").RequireAssets(handler);
        std::vector<std::string> addresses;
        for (const auto& [kind, address] : handler.requests) {
            EXPECT_EQ(kind, AssetKind::Sprite);
            addresses.push_back(address);
        }
        EXPECT_EQ(addresses, c.requests);
    }
}

TEST(MasterRecordsTest, ToCharacterContentTakesTheLoadedPictures)
{
    testing::FakeAssetMap map;
    // The sprites are empty objects; the test only compares pointers to see which one ended up in
    // which layer.
    const auto full = std::make_shared<engine::Sprite>();
    const auto face = std::make_shared<engine::Sprite>();
    map.assets["Images/Character/full/f"] = full;
    map.assets["Images/Character/face/fa"] = face;

    const MasterCharacterAssetSetting withFace = Setting("f", "fa", "", "a,b");
    const CharacterContent content = withFace.ToCharacterContent(map);
    EXPECT_EQ(content.FullImage, full);
    EXPECT_EQ(content.FaceImage, face);
    EXPECT_EQ(content.EyeImage, nullptr);
    EXPECT_EQ(content.FacePosition, engine::Vector2(1.5f, -2.0f));
    EXPECT_EQ(content.AssetCode, "code");
    EXPECT_EQ(content.CharacterName, "name");
    // The full picture and the face make two look-ups; the empty eye code makes none. This must be
    // checked before the next conversion, which adds to the same counter.
    EXPECT_EQ(map.lookUps, 2) << "no look-up for a layer the row does not have";

    const CharacterContent second = withFace.ToCharacterContent(map);
    // A pointer comparison: equal names in a separate copy of the list would fail.
    EXPECT_EQ(content.SpeakerNames, withFace.SpeakerNamesList());
    EXPECT_EQ(second.SpeakerNames, content.SpeakerNames) << "contents share the row's list";

    const CharacterContent bare = Setting("f", "", "", "").ToCharacterContent(map);
    EXPECT_EQ(bare.FaceImage, nullptr);
    // The position comes from the row even when there is no face to place.
    EXPECT_EQ(bare.FacePosition, engine::Vector2(1.5f, -2.0f));
}

} // namespace
} // namespace ostrel
