/*
 * Builds the world in which story tests read: replaced platform services, a small master file,
 * sprites and sounds in memory, and user data for two chapters. The constructor loads the master
 * data before it starts the sound managers, and the destructor puts the replaced services back in
 * reverse order. Tests then register a scenario, wrap it in a model and open the player with it,
 * using Reading and Play. TapStage and ReadUntil move the reading on by tapping the stage between
 * frames.
 */
#include "ReadingWorld.h"

#include "story/StoryAssets.h"
#include "story/StoryLogDialogAssets.h"
#include "story/StoryPlayDialogAssets.h"

#include "sound/BgmManager.h"
#include "sound/SeManager.h"

#include "masterdata/database/DatabaseBuilder.h"

#include "framework/Application.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"

namespace ostrel::testing {
namespace {

// The id is passed a second time as the story's place in the order. StoryRow(2, 1, 10, 3, 1) is
// thus story 2 of chapter 1, which unlocks story 3 and uses one ticket.
MasterStory StoryRow(int32_t id, int32_t chapterId, int32_t subChapterId, int32_t unlockStoryId, int32_t ticketUse,
    int32_t talkGroup = 0, std::optional<std::string> finish = std::nullopt)
{
    return MasterStory(id, "第" + std::to_string(id) + "話", chapterId, subChapterId, id, std::nullopt, unlockStoryId,
        std::nullopt, talkGroup, ticketUse, std::string("Story_Title_appear"), std::move(finish));
}

std::vector<uint8_t> MasterFile()
{
    DatabaseBuilder builder;
    builder.Append(
        std::vector<MasterBgm> {MasterBgm(1, "bgm_daily", "", "daily", 0), MasterBgm(2, "bgm_night", "", "night", 0)});
    builder.Append(std::vector<MasterSe> {MasterSe(1, "se_rain", "rain", true), MasterSe(2, "se_door", "door", false)});
    builder.Append(std::vector<MasterChapter> {
        MasterChapter(1, 1, "ソルネ", "", "", "", "", "チケットをシェア", "ソルネの物語を読んでいます"),
        MasterChapter(2, 2, "ユナキ", "", "", "", "", "", "ユナキの物語")});
    builder.Append(std::vector<MasterSubChapter> {MasterSubChapter(10, 1, 0, "第一章", "出会い", 1, 114),
        MasterSubChapter(20, 2, 0, "第二章", "再会", 201, 202)});
    // Some rows are there for special cases: 114 carries talk group 1, and 203 names a next story,
    // 299, that has no row.
    builder.Append(std::vector<MasterStory> {StoryRow(1, 1, 10, 2, 0, 0, "Story_Finish_appear"),
        StoryRow(2, 1, 10, 3, 1), StoryRow(3, 1, 10, 0, 0), StoryRow(103, 1, 10, 0, 0), StoryRow(114, 1, 10, 0, 0, 1),
        StoryRow(201, 2, 20, 202, 0), StoryRow(202, 2, 20, 0, 1), StoryRow(203, 2, 20, 299, 0)});
    // The options of group 9 are stored in the order 5, 1, 4, 2, 3, so a reader that relies on row
    // order shows them wrongly.
    builder.Append(std::vector<MasterTalkSelection> {MasterTalkSelection(1, 1, 1, "ソルネと行く", 0, 1, 0, 0, 0),
        MasterTalkSelection(2, 1, 2, "ユナキと行く", 0, 0, 1, 0, 0),
        MasterTalkSelection(51, 5, 1, "はい", 0, 0, 0, 0, 0), MasterTalkSelection(52, 5, 2, "いいえ", 0, 0, 0, 0, 0),
        MasterTalkSelection(53, 5, 3, "まだ", 0, 0, 0, 0, 0), MasterTalkSelection(61, 6, 1, "右へ", 0, 0, 0, 0, 0),
        MasterTalkSelection(62, 6, 2, "左へ", 0, 0, 0, 0, 0), MasterTalkSelection(41, 4, 1, "笑う", 0, 1, 0, 3, 0),
        MasterTalkSelection(42, 4, 2, "泣く", 0, 0, 1, 0, 3), MasterTalkSelection(91, 9, 5, "五", 0, 0, 0, 0, 0),
        MasterTalkSelection(92, 9, 1, "一", 0, 0, 0, 0, 0), MasterTalkSelection(93, 9, 4, "四", 0, 0, 0, 0, 0),
        MasterTalkSelection(94, 9, 2, "二", 0, 0, 0, 0, 0), MasterTalkSelection(95, 9, 3, "三", 0, 0, 0, 0, 0)});
    builder.Append(std::vector<MasterDictionaryWord> {MasterDictionaryWord(7, "星灯", "ほしあかり", "夜空の\\n灯り"),
        MasterDictionaryWord(8, "月門", "つきかど", "門")});
    return builder.Build();
}

void AddSprite(engine::MemoryAssetProvider& memory, const std::string& address)
{
    // Four pixels of four bytes each make up the 16.
    auto texture = std::make_shared<engine::Texture2D>(2, 2, std::vector<uint8_t>(16, 255));
    memory.Add(address, engine::Sprite(texture));
}

} // namespace

ReadingWorld::ReadingWorld()
{
    // Install hands back the service it replaces; each is kept for the destructor.
    _previousClock = engine::Clock::Install(clock);
    _previousShares = engine::ShareSheet::Install(shares);
    _previousAttribution = engine::AttributionService::Install(attribution);
    _previousInfo = engine::ApplicationInfo::Install(
        std::make_shared<engine::FixedApplicationInfo>("ostrel.test", "1.0", folder.Path()));
    attribution->Start({});
    // Templates and assets are registered before anything is loaded or opened from them.
    StoryLogDialogAssets::Register(*templates);
    StoryAssets::Register(*templates);
    StoryPlayDialogAssets::Register(*templates);
    assets->Add("Master/MasterData_reading", engine::TextAsset(MasterFile()));
    for (const char* address :
        {"Images/Character/icon/character_icon_round_sorune", "Images/Character/icon/character_icon_round_yunaki",
            "Images/Story/StoryPlay/story_serif_window_name_frame_def"})
        AddSprite(*assets, address);
    for (const char* address : {"Bgm/daily", "Bgm/night", "Se/rain", "Se/door"})
        assets->Add(address, engine::AudioClip(48000, 1, int64_t(48000)));

    // The loader has to be set before the load on the next line, and each Await runs frames until
    // its step is done, so the steps never overlap.
    MasterManager::Instance().SetResourceLoader(Application::Instance()->ResourceLoader());
    Await(MasterManager::Instance().LoadAsync("reading"));
    Await(BgmManager::InitializeAsync());
    Await(SeManager::InitializeAsync());
    // The sound manager took the interface sounds over; the test listens to them.
    IInterfaceSounds::Install(sounds);
    // One user chapter for each of the two chapters in the master file.
    saveData->chapters = {std::make_shared<UserChapter>(1, 0, 0), std::make_shared<UserChapter>(2, 0, 0)};
    _current.emplace(saveData);
}

ReadingWorld::~ReadingWorld()
{
    // Put in place last, so taken down first, while the replaced services are still installed.
    _current.reset();
    engine::ApplicationInfo::Install(_previousInfo);
    engine::AttributionService::Install(_previousAttribution);
    engine::ShareSheet::Install(_previousShares);
    engine::Clock::Install(_previousClock);
}

void ReadingWorld::AddScenario(const Story& story)
{
    // The address comes from the story's id, so the id must be set before this call.
    assets->Add(Story::ScenarioAddress(story.Id), engine::TextAsset(story.Encode()));
}

} // namespace ostrel::testing

namespace ostrel::testing {

std::shared_ptr<StoryPlayDialogModel> ReadingWorld::Reading(int32_t storyId, std::vector<Paragraph> paragraphs)
{
    Story story;
    story.Id = storyId;
    story.Paragraphs = std::move(paragraphs);
    // Stored before the story is moved into the model below, which would leave nothing to encode.
    AddScenario(story);
    // The id needs a row in the master file; the paragraphs are free.
    const MasterStory& row = MasterManager::Instance().Database()->MasterStoryTable().FindById(storyId);
    return std::make_shared<StoryPlayDialogModel>(std::move(story), row);
}

engine::Task<LocatorParameters> ReadingWorld::Play(std::shared_ptr<StoryPlayDialogModel> model, bool proceedNext,
    bool canProceedNext, std::shared_ptr<AssetMap> assetMap)
{
    using Keys = StoryPlayDialogPresenter::ParameterKeys;
    LocatorParameters parameters;
    parameters.Add(Keys::StoryPlayDialogModel, std::move(model));
    parameters.Add(Keys::ProceedNext, proceedNext);
    parameters.Add(Keys::CanProceedNext, canProceedNext);
    // Without a map the key is left out altogether, rather than passed as null.
    if (assetMap)
        parameters.Add(Keys::AssetMap, std::move(assetMap));
    return Open<StoryPlayDialogPresenter>(std::move(parameters));
}

std::shared_ptr<StoryPlayDialogPresenter> ReadingWorld::Player() const
{
    // Searches the whole stack, so the player is found even with a prompt above it, where Top
    // would give null. The result is null when no player is open.
    for (const auto& modal : Application::Instance()->ModalPresenters())
        if (auto player = std::dynamic_pointer_cast<StoryPlayDialogPresenter>(modal))
            return player;
    return nullptr;
}

// Needs an open player, as the result of Player is used directly.
void ReadingWorld::TapStage()
{
    input.Tap(Player()->View()->GetStoryPlayView()->TapScreenTrigger()->GetNode());
}

bool ReadingWorld::ReadUntil(const std::function<bool()>& done, int limit)
{
    // The condition is tested before each frame, so one that already holds costs no frame and no
    // tap. Taps come on the tenth, twentieth and later rounds; a limit of 30 gives three at most.
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        // Top and not Player, so that nothing is tapped while another dialog lies over the story.
        auto player = Top<StoryPlayDialogPresenter>();
        // Not through the options of a talk selection, which lie over the stage.
        if (i % 10 == 9 && player && !player->View()->TalkSelectionsView()->GetNode().ActiveSelf()
            && !player->View()->RouteTalkSelectionsView()->GetNode().ActiveSelf())
            TapStage();
        Frame();
    }
    // Tested once more, since the last frame may be the one that fulfilled it.
    const bool reached = done();
    EXPECT_TRUE(reached) << "still not done after " << limit << " frames";
    return reached;
}

} // namespace ostrel::testing
