// A bad source stops the build at its cell, with nothing written: each case breaks one cell of
// the sample content and expects the line that names its file, row and column.
#include "ContentTestSupport.h"

#include "ContentBuild.h"
#include "ContentError.h"
#include "ScenarioCheck.h"

#include <gtest/gtest.h>

namespace ostrel::content {
namespace {

using namespace testing;
using ostrel::testing::TempFolder;

// Breaks a private copy of the sample content in one place per case and checks that the build
// stops with the exact message and leaves no output folder. The Faults table drives the
// parameterized test, which calls ContentBuild::Run directly and catches its ContentError. The
// ContentToolTest cases run the command-line program instead, to check its status and its two
// output streams. The last test needs no content at all: it feeds fade strings straight to
// ScenarioCheck.
struct Fault {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // Relative to the content folder. It is used both to find the file to edit and to build the
    // expected message.
    const char* file;
    // Must match the sample file's present text, so a change to that content may need the same
    // change here.
    const char* from;
    const char* to;
    // Compared whole, so any rewording of an error in the build has to be repeated here.
    const char* message; // after the file's path and ": "
};

// In the sheets the header is row 1, which is why UnknownSheetColumn reports row 1, while in the
// JSON tables row 1 is already data, as in WrongType. Where two rows clash, the later one is
// blamed: RepeatedCode names row 5 for repeating row 3, and FacesApart names row 9 for differing
// from row 8. NotesTooShort cuts the last rest from 2 beats to 1, so 15 beats stand against a clip
// of 16. QuestionOnFirstPage inserts a row ahead of page 2, and that new row is the row 3 in its
// message.
const Fault Faults[] = {
    {"UnknownCharacterCode", "scenario/story_0101.csv", "6,「……見ない顔だな」,？？？,yunaki_normal",
        "6,「……見ない顔だな」,？？？,yunaki_nomal",
        "row 7, column character_center: no row of character_asset_setting has the AssetCode \"yunaki_nomal\""},
    {"BadFade", "scenario/story_0001.csv", ",bg_fog_road,Normal,", ",bg_fog_road,Nromal,",
        "row 2, column fade_type: \"Nromal\" is no fade: its first part \"Nromal\" is not the fade-in seconds"},
    {"PresenterEffectOutsideEffect1", "scenario/story_0205.csv", "Flash,,ParticleEffect,petals", "Flash,,StillOut,",
        "row 10, column effect2: StillOut works only in effect1"},
    {"UnknownEffect", "scenario/story_0102.csv", ",Shake,", ",Shak,",
        "row 7, column effect1: \"Shak\" is no effect of the story player"},
    {"ConditionWithoutChoice", "scenario/story_0101.csv",
        "15,（わたしに、何かできることはあるかな）,灯里,,,,,,,,,,,,,,,,,,,2,",
        "15,（わたしに、何かできることはあるかな）,灯里,,,,,,,,,,,,,,,,,,,,",
        "row 17, column talk_selection_group_id: no row before offers group 2, so the paragraph would never show"},
    {"UnknownSheetColumn", "scenario/story_0102.csv", ",fade_type,", ",fade,",
        "row 1, column 8: \"fade\" is no paragraph key"},
    {"MissingChapter", "master/story.json", "\"Id\": 101, \"Title\": \"夜を灯す人\", \"ChapterId\": 1,",
        "\"Id\": 101, \"Title\": \"夜を灯す人\", \"ChapterId\": 9,",
        "row 2, column ChapterId: no row of chapter has the Id 9"},
    {"WrongType", "master/story.json", "\"Title\": \"迷い灯\"", "\"Title\": 5",
        "row 1, column Title: expected a string or null, found 5"},
    {"UnknownField", "master/bgm.json", "\"FadeinMs\": 300", "\"FadeInMs\": 300",
        "row 2, column FadeInMs: is no field of the table"},
    {"RepeatedCode", "master/bgm.json", "\"AssetCode\": \"bgm_sea\"", "\"AssetCode\": \"bgm_harbor\"",
        "row 5, column AssetCode: repeats the AssetCode of row 3"},
    {"ChoiceNotOffered", "master/story.json", "\"SheetName\": \"story_0102\", \"TalkSelectionGroupId\": 3",
        "\"SheetName\": \"story_0102\", \"TalkSelectionGroupId\": 2",
        "row 3, column TalkSelectionGroupId: no paragraph of story_0102.csv offers group 2"},
    {"PictureNotDrawn", "master/chapter.json", "Images/Chapter/Icon/chapter_2", "Images/Chapter/Icon/chapter_9",
        "row 2, column RoundIconPath: no row of art/ draws the picture Images/Chapter/Icon/chapter_9"},
    {"SoundNotMade", "master/se.json", "\"AssetPath\": \"waves\"", "\"AssetPath\": \"wave\"",
        "row 11, column AssetPath: no row of sound/effects.csv makes \"wave\""},
    {"FacesApart", "master/character_asset_setting.json",
        "\"FaceAssetCode\": \"face_laugh\", \"EyeAssetCode\": \"eye_haruse_smile\", \"FacePosX\": 10",
        "\"FaceAssetCode\": \"face_laugh\", \"EyeAssetCode\": \"eye_haruse_smile\", \"FacePosX\": 12",
        "row 9, column FacePosX: \"haruse\" has its face elsewhere in row 8: picture sets sharing a full-body picture "
        "need one face position"},
    {"BadColour", "art/bodies.csv", "haruse,#c8692f,", "haruse,#c8692,",
        "row 5, column hair: \"#c8692\" is not a colour (#rrggbb or #rrggbbaa)"},
    {"NotesTooShort", "sound/music.csv", "E5:1 D5:2 r:2", "E5:1 D5:2 r:1",
        "row 17, column notes: the notes last 15 beats, the clip 16"},
    {"NoSuchPitch", "sound/music.csv", "G4:0.5 A4:0.5 B4:1 D5:1 B4", "G4:0.5 H4:0.5 B4:1 D5:1 B4",
        "row 17, column notes: \"H4:0.5\": not a pitch (a letter A to G, then # or b if wanted, then an octave 0 to "
        "8), a "
        "chord of pitches joined by + or r for a rest"},
    {"UnknownMailTag", "texts/texts.csv", "{USER_ID}", "{USERID}",
        "row 5, column text: \"{USERID}\" is no tag the inquiry mail fills in"},
    {"QuestionOnFirstPage", "texts/survey.csv", "2,page,あなたについて,",
        "1,radio,問い,はい|いいえ\n2,page,あなたについて,",
        "row 3, column kind: the first and the last page send no answers, so they ask nothing"},
};

// Test names and failures show the case's name, not its bytes.
void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

// Carries no state of its own; each instance gets one Fault through GetParam.
class ContentFaultsTest : public ::testing::TestWithParam<Fault> { };

TEST_P(ContentFaultsTest, TheBuildStopsAtTheCellAndWritesNothing)
{
    const Fault& fault = GetParam();
    TempFolder folder;
    // The edit is made in a copy, so the sample content stays whole for the other cases.
    CopyTree(Sources, folder / "content");
    Edit(folder / "content" / fault.file, fault.from, fault.to);
    try {
        ContentBuild::Run(folder / "content", folder / "out", "test");
        // Reached only when the build accepts the broken content. FAIL also returns from the test,
        // so the check for the output folder is then skipped.
        FAIL() << "the build took the broken " << fault.file;
    } catch (const ContentError& error) {
        // The message carries the path as the build was given it, here inside the temporary
        // folder, so the expected text is put together at run time.
        EXPECT_EQ(error.what(), (folder / "content" / fault.file).string() + ": " + fault.message);
    }
    // The build must not even create the folder before it finds the fault.
    EXPECT_FALSE(fs::exists(folder / "out"));
}

// The name function makes each case selectable by itself, as in
// Sample/ContentFaultsTest.TheBuildStopsAtTheCellAndWritesNothing/BadFade.
INSTANTIATE_TEST_SUITE_P(Sample, ContentFaultsTest, ::testing::ValuesIn(Faults),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST(ContentToolTest, ABadCellIsOneLineAndStatusTwo)
{
    TempFolder folder;
    CopyTree(Sources, folder / "content");
    // The same edit as the BadColour case, so the message after the program's prefix is already
    // known and what is new here is how the program reports it.
    Edit(folder / "content/art/bodies.csv", "haruse,#c8692f,", "haruse,#c8692,");
    const ToolRun run = RunTool(folder, (folder / "content").string() + " -o " + (folder / "out").string());
    EXPECT_EQ(run.status, 2);
    // Errors belong on standard error alone, so that standard output stays empty for whoever reads
    // it.
    EXPECT_EQ(run.out, "");
    // Comparing the whole stream also proves that nothing comes before or after the one line.
    EXPECT_EQ(run.err,
        "ostrel-content: " + (folder / "content/art/bodies.csv").string()
            + ": row 5, column hair: \"#c8692\" is not a colour (#rrggbb or #rrggbbaa)\n");
    EXPECT_FALSE(fs::exists(folder / "out"));
}

// Help that was asked for is a success: status 0, with standard error empty.
TEST(ContentToolTest, HelpGoesToStandardOutput)
{
    TempFolder folder;
    const ToolRun run = RunTool(folder, "--help");
    EXPECT_EQ(run.status, 0);
    // Looks only for the argument's name, so the rest of the help text can change freely.
    EXPECT_NE(run.out.find("CONTENT"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

// The story player's fade strings, as its stage parses them.
TEST(FadeStringTest, OnlyWhatTheStageParsesPasses)
{
    // Parts are divided by "-". A lone name must match by case, while a lone number passes. A
    // second part needs four numbers: "1-1,1,1,1" has them, "1-1,1,1" has three and fails. An
    // empty part fails both at the front, as in "-1,1,1,1", and at the end, as in "1-1,1,1,1-".
    // Words after the third part do not matter, so "maybe-extra" passes.
    const std::pair<const char*, bool> cases[] = {
        {"Normal", true},
        {"Light", true},
        {"0.5", true},
        {"0.4-0.1686275,0.1411765,0.2196079,1-0-true", true},
        {"1-1,1,1,1", true},
        {"1-1,1,1,1-2-maybe-extra", true},
        {"normal", false},
        {"", false},
        {"-1,1,1,1", false},
        {"1-1,1,1", false},
        {"1-1,1,x,1", false},
        {"1-1,1,1,1-", false},
    };
    for (const auto& [fade, valid] : cases) {
        SCOPED_TRACE(fade);
        // FadeProblem reports what is wrong, so a valid string is one for which its result tests
        // false.
        EXPECT_EQ(!ScenarioCheck::FadeProblem(fade), valid);
    }
}

} // namespace
} // namespace ostrel::content
