/*
 * Checks how a character slot on the story stage swaps its pictures and fades. The fixture
 * prepares the pictures first, then Content turns a master row into what the slot should show, and
 * Trace runs an update while noting each change of animator state or pictures. The table test
 * compares those notes with the expected lines; the remaining tests look at alpha, face position,
 * warps, an unknown state and tint.
 */
#include "StageWorld.h"

#include "story/CharacterView.h"

#include "masterdata/database/MemoryDatabase.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::StageWorld;
using Lines = std::vector<std::string>;

// Keeps what follows the last slash of the address. Without a slash, rfind gives npos, and npos +
// 1 wraps to 0, so the whole address is returned.
std::string Part(const std::shared_ptr<const engine::Sprite>& sprite)
{
    if (!sprite)
        return "-";
    const std::string& address = sprite->Address();
    return address.substr(address.rfind('/') + 1);
}

// The animator reports only a hash, so the name is found by comparing it with the states of the
// controller's first layer; "?" means that none matched.
std::string State(const CharacterView& slot)
{
    const int hash = slot.Animator()->GetCurrentAnimatorStateInfo(0).shortNameHash;
    for (const auto& state : slot.Animator()->Controller()->Layers()[0].states)
        if (state.shortNameHash == hash)
            return state.state.name;
    return "?";
}

// Face and eye read "-" when their node is switched off, even if a sprite is still set on it. The
// full picture has no such check and reads "-" only without a sprite.
std::string Pictures(const CharacterView& slot)
{
    return Part(slot.Full()->GetSprite()) + " " + (slot.FaceRoot()->ActiveSelf() ? Part(slot.Face()->GetSprite()) : "-")
        + " " + (slot.Eye()->GetNode().ActiveSelf() ? Part(slot.Eye()->GetSprite()) : "-");
}

class CharacterSlotTest : public ::testing::Test {
protected:
    CharacterSlotTest()
    {
        // The reading's pictures, as its paragraphs would have asked for them.
        Paragraph all;
        // The three positions serve only to request three different rows; the tests show them all
        // in the center slot.
        all.CharacterCenter = "yunaki_smile";
        all.CharacterLeft = "yunaki_angry";
        all.CharacterRight = "sorune_normal";
        world.Prepare(all);
    }

    CharacterContent Content(const std::string& code) const
    {
        // "null" stands for nobody and is built by hand without a lookup. Any other code must have
        // a row in the table, because the row is dereferenced below.
        if (code == "null") {
            CharacterContent nobody;
            nobody.AssetCode = "null";
            return nobody;
        }
        const auto& table = MasterManager::Instance().Database()->MasterCharacterAssetSettingTable();
        const MasterCharacterAssetSetting* row = nullptr;
        EXPECT_TRUE(table.TryFindByAssetCode(std::string_view(code), row)) << code;
        return row->ToCharacterContent(*world.assetMap);
    }

    // Runs the update to its end; each frame where the slot's state or pictures changed adds a
    // line "state pictures".
    Lines Trace(const std::function<engine::Task<void>()>& start)
    {
        Lines lines;
        // Taken before the update starts, so that changes made inside the start call itself,
        // before any frame runs, are caught by the first sample.
        std::string last = State(slot) + " " + Pictures(slot);
        engine::Task<void> update = start();
        auto sample = [&] {
            std::string now = State(slot) + " " + Pictures(slot);
            // Only differences from the previous sample are kept, so a fade lasting many frames
            // adds a single line.
            if (now != last)
                lines.push_back(now);
            last = now;
        };
        sample();
        // The limit keeps an update that never ends from hanging the test; the expectation below
        // then fails instead.
        for (int i = 0; i < 120 && !update.IsCompleted(); ++i) {
            world.Frame();
            sample();
        }
        EXPECT_TRUE(update.IsCompleted());
        update.GetResult();
        return lines;
    }

    float Alpha() const { return slot.GetNode().GetComponent<engine::CanvasGroup>()->Alpha(); }

    StageWorld world;
    // Bound from world, so it has to stay declared after it.
    CharacterView& slot = world.Slot("Center");
};

// An empty `before` leaves the slot as it was created, and an empty `character` means that nobody
// should be in it at the end.
struct SlotCase {
    const char* name;
    std::optional<std::string> before;
    std::string content;
    bool useFadeOut;
    Lines trace;
    std::optional<std::string> character;
    float alpha;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const SlotCase& value, std::ostream* out)
{
    *out << value.name;
}

class CharacterSlotTableTest : public CharacterSlotTest, public ::testing::WithParamInterface<SlotCase> { };

TEST_P(CharacterSlotTableTest, FadesOnlyWhenTheCharacterChanges)
{
    const SlotCase& c = GetParam();
    // Puts the first character in place and runs that update to its end; its lines are dropped, so
    // the comparison covers the second update alone.
    if (c.before)
        Trace([&] { return slot.UpdateAssetAsync(Content(*c.before), true); });
    EXPECT_EQ(Trace([&] { return slot.UpdateAssetAsync(Content(c.content), c.useFadeOut); }), c.trace);
    // A state entered at its end shows its end pose from the next animation step on.
    world.Frame();
    EXPECT_EQ(slot.CurrentCharacter(), c.character);
    EXPECT_FLOAT_EQ(Alpha(), c.alpha);
}

// The two yunaki rows share the full picture and the eye and differ in the face; sorune_normal
// shows neither face nor eye, hence "- -". With a fade-out, changing character gives two lines:
// FadeOut with the old pictures still up, then FadeIn with the new ones. The names become part of
// the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, CharacterSlotTableTest,
    ::testing::Values(SlotCase {"IntoAnEmptySlot", std::nullopt, "yunaki_smile", true,
                          {"FadeIn yunaki_full yunaki_smile yunaki_eye"}, "ユナキ", 1.0f},
        SlotCase {"SameCharacterOtherPictures", "yunaki_smile", "yunaki_angry", true,
            {"FadeIn yunaki_full yunaki_angry yunaki_eye"}, "ユナキ", 1.0f},
        SlotCase {"AnotherCharacterFadesOutFirst", "yunaki_smile", "sorune_normal", true,
            {"FadeOut yunaki_full yunaki_smile yunaki_eye", "FadeIn sorune_full - -"}, "ソルネ", 1.0f},
        SlotCase {"AnotherCharacterWithoutFadeOutVanishesAtOnce", "yunaki_smile", "sorune_normal", false,
            {"FadeIn sorune_full - -"}, "ソルネ", 1.0f},
        SlotCase {"NullFadesTheCharacterOut", "yunaki_smile", "null", true,
            {"FadeOut yunaki_full yunaki_smile yunaki_eye"}, std::nullopt, 0.0f},
        SlotCase {"NullWithoutFadeOutEmptiesAtOnce", "yunaki_smile", "null", false,
            {"FadeOut yunaki_full yunaki_smile yunaki_eye"}, std::nullopt, 0.0f},
        SlotCase {"NullInAnEmptySlotDoesNothing", std::nullopt, "null", true, {}, std::nullopt, 0.0f}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterSlotTest, WithoutFadeOutTheOldCharacterIsGoneBeforeTheFirstFrame)
{
    Trace([&] { return slot.UpdateAssetAsync(Content("yunaki_smile"), true); });
    // Started without Trace, so that the slot can be examined after exactly one frame. Alpha must
    // already be low there: the old character stood at 1, and the new one has only begun to fade
    // in.
    auto update = slot.UpdateAssetAsync(Content("sorune_normal"), false);
    world.Frame();
    EXPECT_LT(Alpha(), 0.2f);
    EXPECT_EQ(Part(slot.Full()->GetSprite()), "sorune_full");
    world.FramesUntil([&] { return update.IsCompleted(); });
}

TEST_F(CharacterSlotTest, TheFaceSitsWhereTheRowSays)
{
    Trace([&] { return slot.UpdateAssetAsync(Content("yunaki_smile"), true); });
    const engine::Vector3 position = slot.FaceRoot()->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_FLOAT_EQ(position.y, 20.0f);
}

TEST_F(CharacterSlotTest, AfterAWarpTheNextCharacterFadesInWithoutAFadeOut)
{
    Trace([&] { return slot.UpdateAssetAsync(Content("yunaki_smile"), true); });
    // The warp leaves the slot without a current character, so the next update treats it as empty,
    // although the same character returns.
    Trace([&] { return slot.PlayAnimationAsync("WarpFade", {}); });
    EXPECT_FALSE(slot.CurrentCharacter());
    EXPECT_EQ(Trace([&] { return slot.UpdateAssetAsync(Content("yunaki_angry"), true); }),
        (Lines {"FadeIn yunaki_full yunaki_angry yunaki_eye"}));
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(CharacterSlotTest, AStateTheSlotLacksIsLoggedAndEndsAtOnce)
{
    // No frame is run before the check, so the task must be complete as soon as the call returns.
    auto play = slot.PlayAnimationAsync("Story_Dance", {});
    EXPECT_TRUE(play.IsCompleted());
    play.GetResult();
}

TEST_F(CharacterSlotTest, TintColoursEveryPicture)
{
    slot.SetColor({0.5f, 0.5f, 0.5f, 1.0f});
    for (engine::Image* image : {slot.Full(), slot.Face(), slot.Eye()})
        EXPECT_EQ(image->GetColor(), (engine::Color {0.5f, 0.5f, 0.5f, 1.0f}));
}

} // namespace
} // namespace ostrel
