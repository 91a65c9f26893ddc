/*
 * Builds the environment the home screen tests run in and takes it down again. The constructor
 * swaps the global services for recording or in-memory ones, resets static state and fills the
 * asset system; the destructor disposes the application and then puts the previous services back.
 * In between, a test queues server answers, calls Start and advances the loop through Frame and
 * the helpers built on it. Scripted requests and the logging services write into one callLog, so
 * their order relative to each other can be checked.
 */
#include "HomeWorld.h"

#include "home/HomeAssets.h"
#include "home/StorySelectPresenter.h"
#include "home/TitlePresenter.h"

#include "savedata/SaveData.h"
#include "savedata/SaveDataSoundVolumes.h"

#include "server/Connection.h"
#include "server/TokenLoader.h"

#include "story/StoryAssets.h"
#include "story/StoryDialogAssets.h"

#include "sound/SoundAssets.h"

#include "framework/ClassName.h"
#include "framework/FrameworkAssets.h"
#include "framework/MessageDialogPresenter.h"
#include "framework/PresenterRegistry.h"

#include "masterdata/database/DatabaseBuilder.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/async/FrameAwaitables.h"
#include "engine/net/WebRequestSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ApplicationInfo.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace ostrel::testing {
namespace {

// Reduces a URL to its path, the key for queued replies and for counting requests. Host and query
// are dropped, so "/title?x=1" behind any host becomes "/title", and a URL without a path becomes
// "/".
std::string PathOf(const std::string& url)
{
    size_t scheme = url.find("://");
    // The search starts behind "://", since the scheme's own slashes would otherwise be taken for
    // the start of the path.
    size_t start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (start == std::string::npos)
        return "/";
    // Without a query, find returns npos, and npos - start is still at least the remaining length,
    // so substr takes everything to the end.
    return url.substr(start, url.find('?', start) - start);
}

// A crash reporter that writes its start into the world's call log.
class LoggingCrashReporter final : public engine::CrashReporter {
public:
    // Only a pointer to the log is kept. HomeWorld declares callLog ahead of its service members,
    // so the log is destroyed after them.
    explicit LoggingCrashReporter(std::vector<std::string>& log) : _log(&log) { }
    using engine::CrashReporter::Notify;
    void Start(engine::CrashReporterConfiguration) override
    {
        _log->push_back("crash reporter");
        _started = true;
    }
    bool IsStarted() const override { return _started; }
    void Notify(engine::CrashReport report) override { reports.push_back(std::move(report)); }

    std::vector<engine::CrashReport> reports;

private:
    std::vector<std::string>* _log;
    bool _started = false;
};

// Attribution that writes its start and the advertising id's request into the call log.
class LoggingAttribution final : public engine::AttributionService {
public:
    explicit LoggingAttribution(std::vector<std::string>& log) : _log(&log) { }
    void Start(engine::AttributionConfiguration) override { _log->push_back("attribution"); }
    void TrackEvent(const std::string&) override { }
    void RequestAdvertisingId(std::function<void(std::string)> callback) override
    {
        _log->push_back("advertising id");
        // The callback runs before this method returns, so the caller gets its answer within the
        // same call and no frame has to pass.
        callback("38400000-8cf0-11bd-b23e-10b96e40000d");
    }
    // The status stays NotDetermined even after an authorization request has been answered,
    // because neither method stores anything.
    engine::TrackingStatus GetTrackingStatus() const override { return engine::TrackingStatus::NotDetermined; }
    void RequestTrackingAuthorization(std::function<void(int32_t)> callback) override { callback(0); }

private:
    std::vector<std::string>* _log;
};

std::shared_ptr<engine::Sprite> Picture()
{
    // One sprite serves every image address, so a test cannot tell pictures apart by it. Its 2 by
    // 2 pixels at four bytes each need the 16 bytes given.
    static const auto sprite
        = std::make_shared<engine::Sprite>(std::make_shared<engine::Texture2D>(2, 2, std::vector<uint8_t>(16, 255)));
    return sprite;
}

// The id goes into the message as well, so that the scenarios differ in their text: story 3 says
// "物語 3".
std::vector<uint8_t> Scenario(int32_t storyId)
{
    Story story;
    story.Id = storyId;
    Paragraph paragraph;
    paragraph.Message = "物語 " + std::to_string(storyId);
    story.Paragraphs.push_back(paragraph);
    return engine::serial::Serializer::Serialize(story);
}

} // namespace

engine::Task<LocatorParameters> RecordedStoryPlayer::PlayAsync(Reading reading)
{
    // Recorded before the first suspension, so a test sees the reading while it is still running.
    // Of the asset map only its presence is noted.
    played.push_back(
        {reading.masterStory.Id(), reading.canProceedNext, reading.proceedNext, reading.assetMap != nullptr});
    // Runs ahead of the wait, so its effects are in place by the time whilePlaying looks at the
    // screen.
    if (reading.prevLoadAction)
        reading.prevLoadAction();
    // Makes the reading span several frames, so the caller really has to wait for it.
    co_await engine::DelayFrame(3);
    if (whilePlaying)
        whilePlaying(reading.masterStory.Id());
    if (finishReadings) {
        auto saveData = SaveData::Instance();
        const MasterStory& story = reading.masterStory;
        // The reading is stored before the following story is unlocked. A refusal is thrown so
        // that it ends the caller's wait with an error instead of passing for a finished reading.
        if (!co_await saveData->FinishReadStory(story.ChapterId(), story.Id(), {}, false, false, 10))
            throw std::runtime_error("the reading could not be recorded");
        // An id of 0 means that nothing follows. After story 3 the next story to read therefore
        // stays as it was, while after story 1 it becomes 2.
        if (story.UnlockStoryId() > 0) {
            co_await saveData->UnlockStory(story.ChapterId(), story.UnlockStoryId());
            saveData->SetNextReadStoryId(story.UnlockStoryId());
        }
    }
    LocatorParameters result;
    bool proceed = false;
    // Each reading uses up one answer, so a queue of true, true, false covers a chain of three.
    if (!proceedNextAnswers.empty()) {
        proceed = proceedNextAnswers.front();
        proceedNextAnswers.pop_front();
    }
    // The key is added only for true; for false the caller gets parameters without it.
    if (proceed)
        result.Add(ParameterKeys::ProceedNext, true);
    co_return result;
}

std::vector<uint8_t> HomeWorld::MasterDataFile()
{
    DatabaseBuilder builder;
    builder.Append(std::vector<MasterChapter> {
        MasterChapter(1, 10, "第一章", "Images/Icon/1", std::nullopt, std::nullopt, "", "ticket share", "story share"),
        MasterChapter(2, 99, "第二章", "Images/Icon/2", std::nullopt, std::nullopt, "Images/Button/2", "ticket share 2",
            "story share 2")});
    // The ids have to agree across the tables: story 3 below names chapter 1 and sub-chapter 12,
    // and sub-chapter 12 names 11, the one it is merged into.
    builder.Append(std::vector<MasterSubChapter> {MasterSubChapter(11, 1, 0, "出会い", "第一話", 1, 2),
        MasterSubChapter(12, 1, 11, "再会", "第二話", 3, 3), MasterSubChapter(21, 2, 0, "別の道", "第一話", 101, 101)});
    builder.Append(
        std::vector<MasterStory> {MasterStory(1, "はじまり", 1, 11, 1, "Images/Thumb/1", 2, "s1", 0, 0, "start", ""),
            MasterStory(2, "選択", 1, 11, 2, "Images/Thumb/2", 3, "s2", 10, 1, "start", ""),
            MasterStory(3, "再会の日", 1, 12, 1, "Images/Thumb/3", 0, "s3", 0, 1, "start", "finish"),
            MasterStory(101, "別の朝", 2, 21, 1, "Images/Thumb/101", 0, "s101", 0, 1, "start", "")});
    // Both choices carry group 10, the same number that story 2's row names.
    builder.Append(std::vector<MasterTalkSelection> {MasterTalkSelection(11, 10, 1, "はい", 0, 2, 0, 0, 0),
        MasterTalkSelection(12, 10, 2, "いいえ", 0, 0, 3, 0, 0)});
    return builder.Build();
}

HomeWorld::HomeWorld(Transport transport, std::map<std::string, std::string> overrides)
    : settings(overrides), _realTime(transport == Transport::Curl)
{
    // These two are created here and not in the header, because their classes are local to this
    // source file and need the address of callLog.
    crashes = std::make_shared<LoggingCrashReporter>(callLog);
    attribution = std::make_shared<LoggingAttribution>(callLog);
    // A fixed zone and time keep anything that depends on the clock the same on every machine and
    // at every hour.
    clock->SetTimeZone(engine::TimeZone("Asia/Tokyo"));
    clock->SetWallTime(engine::TimeZone("Asia/Tokyo").ToInstant(2024, 3, 15, 21, 0, 0));
    // Install returns the service it replaces. The lambda takes the interface from that pointer's
    // element type and stores a call that installs the old service again, for the destructor to
    // run.
    auto keep = [this](auto previous) {
        using Service = typename decltype(previous)::element_type;
        _restore.push_back([previous] { Service::Install(previous); });
    };
    keep(engine::PreferenceStore::Install(preferences));
    keep(engine::DeviceInfo::Install(device));
    keep(engine::Clock::Install(clock));
    keep(engine::LocalNotifications::Install(notifications));
    keep(engine::ShareSheet::Install(shares));
    keep(engine::AttributionService::Install(attribution));
    keep(engine::CrashReporter::Install(crashes));
    keep(engine::GameService::Install(cloud));
    keep(engine::RewardedAdService::Install(advertisements));
    keep(engine::UrlOpener::Install(std::make_shared<engine::RecordingUrlOpener>()));
    keep(engine::ApplicationInfo::Install(
        std::make_shared<engine::FixedApplicationInfo>("com.example.ostrel", "0.1.0", folder.Path())));
    keep(IInterfaceSounds::Install(sounds));
    keep(StoryPlayLauncher::Install(player));
    SaveDataSoundVolumes::Install();
    // Save data, token and the visited flag are static and survive a world, so what an earlier
    // test left there would change this launch. The flag, for instance, takes part in deciding
    // whether the title shows its tap prompt.
    SaveData::SetInstance(nullptr);
    TokenLoader::Instance() = TokenLoader();
    TitlePresenter::ResetOnceVisited();
    cloud->playerSignsIn = true;

    // With the real HTTP stack the fake is never attached to the loop, so its list of sent
    // requests stays empty and CountSentTo returns 0.
    if (transport == Transport::Scripted)
        loop.Service<engine::net::WebRequestSystem>().SetTransport(fake);
    fake->SetResponder([this](const auto& sent) -> std::optional<engine::net::FakeWebTransport::Reply> {
        const std::string path = PathOf(sent.url);
        // Logged before the lookup, so a request that finds no answer still appears in the log.
        callLog.push_back("request " + path);
        auto found = _replies.find(path);
        if (found == _replies.end() || found->second.empty())
            return std::nullopt;
        auto reply = found->second.front();
        // The last reply is never removed. With two queued, the first request gets the first one,
        // and the second and every later request get the second.
        if (found->second.size() > 1)
            found->second.pop_front();
        return reply;
    });
    Connection::ClearDestination();
    Connection::Setup();

    auto& assetSystem = loop.Service<engine::AssetSystem>();
    assetSystem.AddProvider(templates);
    assetSystem.AddProvider(assets);
    auto& scenes = loop.Service<engine::SceneManager>();
    FrameworkAssets::Register(*templates, scenes);
    SoundAssets::Register(*templates);
    StoryDialogAssets::Register(*templates);
    StoryAssets::Register(*templates);
    HomeAssets::Register(*templates, scenes);
    // The registry is static and outlives a world, so once it is sealed, later worlds in the same
    // process skip the registrations.
    if (!PresenterRegistry::IsSealed()) {
        PresenterRegistry::Register<TitlePresenter>();
        PresenterRegistry::Register<CommonRootPresenter>();
        PresenterRegistry::Register<StorySelectPresenter>();
    }

    assets->Add("Master/MasterData_1_0", std::make_shared<engine::TextAsset>(MasterDataFile()));
    // These ids and the image paths below mirror the rows of MasterDataFile; a story added there
    // needs its scenario and thumbnail here too.
    for (int32_t id : {1, 2, 3, 101})
        assets->Add(Story::ScenarioAddress(id), std::make_shared<engine::TextAsset>(Scenario(id)));
    for (const char* path : {"Images/Icon/1", "Images/Icon/2", "Images/Button/2", "Images/Common/transparent",
             "Images/Thumb/1", "Images/Thumb/2", "Images/Thumb/3", "Images/Thumb/101"})
        assets->Add(path, Picture());
    // Five kinds for two chapters make ten addresses, such as "Images/Chapter/Tab/2".
    for (const char* kind : {"Background", "Character", "Name", "Tab", "Share"})
        for (int32_t id : {1, 2})
            assets->Add("Images/Chapter/" + std::string(kind) + "/" + std::to_string(id), Picture());
}

HomeWorld::~HomeWorld()
{
    // The application goes first, while the loop and the replaced services are still there for it
    // to use. The two frames after it give work left over from the disposal a chance to run before
    // the static state is cleared.
    if (auto application = Application::Instance())
        application->Dispose();
    Frames(2);
    SaveData::SetInstance(nullptr);
    TokenLoader::Instance() = TokenLoader();
    Connection::ClearDestination();
    // Reverse order means that if a service was replaced twice, the one from before this world is
    // installed last and stays.
    for (auto restore = _restore.rbegin(); restore != _restore.rend(); ++restore)
        (*restore)();
}

void HomeWorld::Frame()
{
    loop.RunFrame(kFrame);
    // Virtual time does not wait for a network, so without the pause the frame limit could run out
    // before a server replies. The default 1200 frames are 20 virtual seconds but at least 0.36
    // real ones.
    if (_realTime)
        std::this_thread::sleep_for(std::chrono::microseconds(300));
}

// The condition is checked before each frame, so one that already holds costs no frame, and once
// more after the last. Running out records a non-fatal failure and returns false, so a test that
// cannot go on has to assert the result.
bool HomeWorld::FramesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        Frame();
    }
    bool reached = done();
    EXPECT_TRUE(reached) << "not reached within " << limit << " frames";
    return reached;
}

void HomeWorld::Start()
{
    // Nobody awaits the load; it progresses with the frames that follow, usually those run by
    // UntilTitleReady.
    loop.Service<engine::SceneManager>().LoadSceneAsync("TitleScene").Forget();
}

std::string HomeWorld::CurrentScreen() const
{
    auto application = App();
    if (!application || !application->CurrentPresenter())
        return "none";
    // typeid needs the reference here: applied to an object of a polymorphic class it names the
    // actual presenter, applied to a pointer only the declared type.
    const RootPresenter& current = *application->CurrentPresenter();
    return SimpleClassName(typeid(current));
}

bool HomeWorld::Idle() const
{
    auto application = App();
    // An open modal of any kind keeps this false, so a dialog the test did not expect shows up as
    // a timeout of the wait.
    return application && application->CurrentPresenter() && !application->IsExecutingTransition()
        && application->ModalPresenters().empty() && application->CurrentPresenter()->FrozenCount() == 0;
}

bool HomeWorld::UntilTitleReady()
{
    // The screen alone is not enough: the constructor cleared the save data, and the launch has to
    // create it before a test may rely on it.
    return FramesUntil([&] { return CurrentScreen() == "TitlePresenter" && Idle() && SaveData::Instance(); });
}

std::optional<HomeWorld::Dialog> HomeWorld::OpenDialog() const
{
    auto application = App();
    if (!application)
        return std::nullopt;
    const auto& modals = application->ModalPresenters();
    // Only the topmost modal counts, so a message dialog covered by another kind of dialog is
    // reported as none.
    if (modals.empty() || !dynamic_cast<MessageDialogPresenter*>(modals.back().get()))
        return std::nullopt;
    auto text = [&](const char* part) {
        // Find is not const while this method is, hence the cast. A part that is not found reads
        // "<missing>", which then fails the test's text comparison.
        engine::Node* node = const_cast<engine::InputSimulator&>(input).Find(
            std::string("MessageDialogView/WindowCanvas/Window/") + part);
        return node ? node->GetComponent<engine::Text>()->GetText() : std::string("<missing>");
    };
    return Dialog {text("Title"), text("Body")};
}

HomeWorld::Dialog HomeWorld::AnswerDialog(bool ok)
{
    std::optional<Dialog> shown;
    // The predicate also stores the dialog, so its text is captured before the tap closes it.
    // After a timeout the placeholder texts are returned and nothing is tapped.
    FramesUntil([&] { return (shown = OpenDialog()).has_value(); });
    if (!shown)
        return {"<none>", "<none>"};
    // A quarter of a second of virtual time for the dialog to settle before it is tapped.
    Frames(15);
    input.Tap(ok ? "MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton"
                 : "MessageDialogView/WindowCanvas/Window/Buttons/CloseButtonCell/CloseButton");
    // Returning only once the dialog is gone lets two calls in a row answer two successive
    // dialogs.
    FramesUntil([&] { return !OpenDialog(); });
    return *shown;
}

int HomeWorld::CountSentTo(const std::string& path) const
{
    int count = 0;
    for (const auto& sent : fake->Sent())
        if (PathOf(sent.url) == path)
            ++count;
    return count;
}

User HomeWorld::Player(int32_t tickets)
{
    // The id 15 is also the one the story select tests give their story rows, so both describe the
    // same player.
    User user;
    user.Id = 15;
    user.KanjiSei = "霧野";
    user.KanjiMei = "灯里";
    user.KanaSei = "きりの";
    user.KanaMei = "あかり";
    user.TicketCount = tickets;
    return user;
}

UserTicketResponse HomeWorld::Offer(int32_t remainingShares, int32_t remainingAds)
{
    UserTicketResponse offer;
    offer.ShareGetTicketCount = 1;
    offer.AdvertisementGetTicketCount = 2;
    offer.MaxShareCountPerDay = 3;
    offer.MaxAdvertisementCountPerDay = 3;
    offer.RemainingTodayShareCount = remainingShares;
    offer.RemainingTodayAdvertisementCount = remainingAds;
    // The requester holds 3 tickets here, whatever number the launch was answered with.
    offer.Requester = Player(3);
    return offer;
}

// Replies are looked up at the moment of the request, so this has to be called before the frames
// that launch the client. Being the last of their queues, both answers repeat for a later launch.
void HomeWorld::AnswerLaunch(std::vector<UserStory> stories, int32_t tickets)
{
    AuthTokenResponse token;
    AuthToken issued;
    issued.Id = "auth-token-1";
    token.AuthToken = issued;
    Answer("/auth_token", token);
    TitleResponse title;
    title.UserStories = std::move(stories);
    title.TermOfService = "規約";
    title.Requester = Player(tickets);
    Answer("/title", title);
}

} // namespace ostrel::testing
