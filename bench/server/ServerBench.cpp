// server_bench: decoding title answers, ours against msgpack-cxx as a speed-minded user writes
// it (a reused zone in reference mode, strings pointing into the input, then one convert pass
// into the same records), on one thread and 100,000 of them on the worker pool; and requests per
// second of Communicate against the stand-in server on loopback with 8 in flight, against the
// engine's web requests alone.
#include "common/RatioReporter.h"
#include "tools/devserver/DevServerProcess.h"
#include "tools/devserver/GameMaster.h"

#include "server/Connection.h"
#include "server/ServerCommunicator.h"
#include "server/TokenLoader.h"
#include "server/requests/AuthTokenRequest.h"
#include "server/requests/TitleRequest.h"
#include "server/requests/UserStoriesFinishReadRequest.h"
#include "server/responses/AuthTokenResponse.h"
#include "server/responses/TitleResponse.h"
#include "server/responses/UserStoriesFinishReadResponse.h"

#include "framework/Application.h"
#include "framework/ApplicationActivator.h"
#include "framework/BuildSettings.h"
#include "framework/FrameworkAssets.h"
#include "framework/PresenterRegistry.h"
#include "framework/RootPresenter.h"
#include "framework/RootView.h"
#include "framework/TemplateBuilding.h"

#include "engine/assets/AssetSystem.h"
#include "engine/async/ThreadPool.h"
#include "engine/core/FrameLoop.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/serial/Formatters.h"
#include "engine/serial/Serializer.h"
#include "engine/services/MemoryPreferenceStore.h"

#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

// The decode benchmarks work on eight prebuilt title answers, which both decoders must read alike
// before anything is timed. The request benchmarks share one Client, which starts a server process
// and an application on first use and signs up with it. Their asynchronous work advances as the
// calling thread runs frames of 1/60 second, so waiting for an answer means running the loop until
// a condition holds. After the benchmarks main destroys the client itself instead of leaving that
// to static teardown.
constexpr float Step = 1.0f / 60.0f;
// Shared by both 100,000-decode benchmarks, so that their item counts and times are comparable.
constexpr int Responses = 100000;

// A title answer of a player well into the game: 200 stories, 50 choices, the terms.
std::vector<uint8_t> MakeTitleBody(int variant)
{
    // The variant shifts ids, statuses and the ticket count but not the number of entries, so the
    // bodies differ in content while the work stays nearly equal. Fields not set here keep their
    // defaults.
    TitleResponse title;
    std::vector<UserStory> stories;
    const char* statuses[] = {"finish_read", "consume_ticket", "unlocked"};
    // Ids run on from 1000 + variant and statuses rotate: the first story of variant 1 is 1001
    // with "consume_ticket".
    for (int i = 0; i < 200; ++i)
        stories.push_back({15, 1000 + i + variant, statuses[(i + variant) % 3]});
    title.UserStories = std::move(stories);
    std::vector<UserTalkSelection> selections;
    // Even variants give 7000, 7002 up to 7098, odd ones 7001 up to 7099.
    for (int i = 0; i < 50; ++i)
        selections.push_back({15, 7000 + 2 * i + variant % 2});
    title.UserTalkSelections = std::move(selections);
    std::string terms;
    // Thirty copies of a 23-character sentence make about 2 KB of UTF-8, so this one text is far
    // longer than the others.
    for (int i = 0; i < 30; ++i)
        terms += "本規約は、本アプリの利用条件を定めるものです。";
    title.TermOfService = terms;
    User user;
    user.Id = 15;
    user.KanjiSei = "霧野";
    user.KanjiMei = "灯里";
    user.KanaSei = "きりの";
    user.KanaMei = "あかり";
    user.RecoveredByShareAt = "2024-05-01T10:00:00+0900";
    user.RecoveredByViewingCmAt = "2024-05-01T11:00:00+0900";
    user.RecoveredByViewingCmCount = 12;
    user.TicketCount = 3 + variant % 3;
    user.SurveyAvailable = true;
    user.RemainingTodayShareCount = 2;
    user.RemainingViewingCmCount = 1;
    user.YyyyMmDd = 20240501;
    title.Requester = user;
    title.CurrentTime = "2024-05-01T12:34:56+0900";
    title.ServerVersion = 3;
    return engine::serial::Serializer::Serialize(title);
}

const std::vector<std::vector<uint8_t>>& Bodies()
{
    // Built once and not changed afterwards, so the decoding threads can read it at the same time
    // without a lock.
    static const std::vector<std::vector<uint8_t>> bodies = [] {
        std::vector<std::vector<uint8_t>> made;
        for (int variant = 0; variant < 8; ++variant)
            made.push_back(MakeTitleBody(variant));
        return made;
    }();
    return bodies;
}

// The peer: msgpack-cxx's unpack into a reused zone, strings referenced in place, then one
// convert pass that tries the expected key first.
namespace peer {

// Returning true tells unpack to leave strings as pointers into the input. The input must
// therefore outlive the object tree, and Text copies what the result is to keep.
bool ReferenceEverything(msgpack::type::object_type, std::size_t, void*)
{
    return true;
}

// Returns the key's index in names, or N for an unknown key. The expected slot is tried first, so
// maps written in the order of names cost one comparison per key. With {"user_id", "story_id",
// "status"} and expected 1, "story_id" matches at once, while "status" is tried against 1, 0 and
// then 2.
template <size_t N> size_t Find(const msgpack::object& key, const std::string_view (&names)[N], size_t expected)
{
    if (key.type != msgpack::type::STR)
        throw std::runtime_error("msgpack-cxx: a key is no string");
    // The lengths are compared first, which keeps memcmp inside both strings; a key in the input
    // has no terminating zero.
    auto matches = [&](size_t index) {
        return names[index].size() == key.via.str.size
            && std::memcmp(names[index].data(), key.via.str.ptr, key.via.str.size) == 0;
    };
    // After the last name expected equals N, so the bound check must come before the lookup.
    if (expected < N && matches(expected))
        return expected;
    for (size_t i = 0; i < N; ++i)
        if (i != expected && matches(i))
            return i;
    return N;
}

// msgpack-cxx keeps non-negative integers as unsigned and negative ones as signed, so both types
// are accepted. A value of 2^63 or more throws instead of wrapping to a negative number.
int64_t Integer(const msgpack::object& value)
{
    if (value.type == msgpack::type::POSITIVE_INTEGER) {
        if (value.via.u64 > static_cast<uint64_t>(INT64_MAX))
            throw std::runtime_error("msgpack-cxx: an integer out of range");
        return static_cast<int64_t>(value.via.u64);
    }
    if (value.type == msgpack::type::NEGATIVE_INTEGER)
        return value.via.i64;
    throw std::runtime_error("msgpack-cxx: not an integer");
}

// Narrows with a range check: 2147483648 throws instead of turning into -2147483648.
int32_t Int32(const msgpack::object& value)
{
    int64_t number = Integer(value);
    if (number < INT32_MIN || number > INT32_MAX)
        throw std::runtime_error("msgpack-cxx: an integer out of range");
    return static_cast<int32_t>(number);
}

// Nil gives an empty optional, which stays distinct from an empty string. The characters are
// copied, so the result does not depend on the input or the zone.
std::optional<std::string> Text(const msgpack::object& value)
{
    if (value.type == msgpack::type::NIL)
        return std::nullopt;
    if (value.type != msgpack::type::STR)
        throw std::runtime_error("msgpack-cxx: not a text");
    return std::string(value.via.str.ptr, value.via.str.size);
}

// For fields that are plain strings: nil and the empty string both come out empty, and any other
// type still throws.
std::string PlainText(const msgpack::object& value)
{
    return Text(value).value_or(std::string());
}

// The reference points into value itself, so it is valid no longer than that object. Nil is
// refused too, so callers that allow it must test for it first.
const msgpack::object_map& Map(const msgpack::object& value)
{
    if (value.type != msgpack::type::MAP)
        throw std::runtime_error("msgpack-cxx: not a map");
    return value.via.map;
}

// The case numbers are positions in Names, so a key added or moved there needs its case changed as
// well. Keys missing from the map leave their fields at the default, and a repeated key overwrites
// the earlier value.
User ToUser(const msgpack::object& value)
{
    static constexpr std::string_view Names[]
        = {"id", "kanji_sei", "kanji_mei", "kana_sei", "kana_mei", "recovered_by_share_at",
            "recovered_by_viewing_cm_at", "recovered_by_viewing_cm_count", "ticket_count", "survey_available",
            "survey_answered_at", "remaining_today_share_count", "remaining_viewing_cm_count", "yyyymmdd"};
    User user;
    size_t expected = 0;
    for (const auto& entry : std::span(Map(value).ptr, Map(value).size)) {
        size_t index = Find(entry.key, Names, expected);
        const msgpack::object& v = entry.val;
        switch (index) {
        case 0:
            user.Id = Int32(v);
            break;
        case 1:
            user.KanjiSei = PlainText(v);
            break;
        case 2:
            user.KanjiMei = PlainText(v);
            break;
        case 3:
            user.KanaSei = PlainText(v);
            break;
        case 4:
            user.KanaMei = PlainText(v);
            break;
        case 5:
            user.RecoveredByShareAt = PlainText(v);
            break;
        case 6:
            user.RecoveredByViewingCmAt = PlainText(v);
            break;
        case 7:
            user.RecoveredByViewingCmCount = Int32(v);
            break;
        case 8:
            user.TicketCount = Int32(v);
            break;
        case 9:
            if (v.type != msgpack::type::BOOLEAN)
                throw std::runtime_error("msgpack-cxx: not a bool");
            user.SurveyAvailable = v.via.boolean;
            break;
        case 10:
            user.SurveyAnsweredAt = PlainText(v);
            break;
        case 11:
            user.RemainingTodayShareCount = Int32(v);
            break;
        case 12:
            user.RemainingViewingCmCount = Int32(v);
            break;
        case 13:
            user.YyyyMmDd = Int32(v);
            break;
        default:
            // An unknown key is passed over without moving expected, so the known key after it is
            // still found at the first try.
            continue;
        }
        // The next key is expected to follow this one. After "yyyymmdd" this is 14, the size of
        // Names, which Find takes as no expectation.
        expected = index + 1;
    }
    return user;
}

// Nil gives no list at all and an empty array gives an empty list, so the two remain
// distinguishable. Anything else that is not an array throws.
std::optional<std::vector<UserStory>> ToStories(const msgpack::object& value)
{
    static constexpr std::string_view Names[] = {"user_id", "story_id", "status"};
    if (value.type == msgpack::type::NIL)
        return std::nullopt;
    if (value.type != msgpack::type::ARRAY)
        throw std::runtime_error("msgpack-cxx: not an array");
    std::vector<UserStory> stories;
    // The array header gives the count, so the vector allocates once.
    stories.reserve(value.via.array.size);
    for (const auto& element : std::span(value.via.array.ptr, value.via.array.size)) {
        // The element is built in place and then filled, so keys missing from its map keep the
        // default values.
        UserStory& story = stories.emplace_back();
        // Restarts for each element, because each map begins with its first key again.
        size_t expected = 0;
        for (const auto& entry : std::span(Map(element).ptr, Map(element).size)) {
            size_t index = Find(entry.key, Names, expected);
            switch (index) {
            case 0:
                story.UserId = Int32(entry.val);
                break;
            case 1:
                story.StoryId = Int32(entry.val);
                break;
            case 2:
                story.StatusStr = Text(entry.val);
                break;
            default:
                continue;
            }
            expected = index + 1;
        }
    }
    return stories;
}

// Follows the rules of ToStories: nil is no list, unknown keys are ignored, and the case numbers
// are positions in Names.
std::optional<std::vector<UserTalkSelection>> ToSelections(const msgpack::object& value)
{
    static constexpr std::string_view Names[] = {"user_id", "talk_selection_id"};
    if (value.type == msgpack::type::NIL)
        return std::nullopt;
    if (value.type != msgpack::type::ARRAY)
        throw std::runtime_error("msgpack-cxx: not an array");
    std::vector<UserTalkSelection> selections;
    selections.reserve(value.via.array.size);
    for (const auto& element : std::span(value.via.array.ptr, value.via.array.size)) {
        UserTalkSelection& selection = selections.emplace_back();
        size_t expected = 0;
        for (const auto& entry : std::span(Map(element).ptr, Map(element).size)) {
            size_t index = Find(entry.key, Names, expected);
            switch (index) {
            case 0:
                selection.UserId = Int32(entry.val);
                break;
            case 1:
                selection.TalkSelectionId = Int32(entry.val);
                break;
            default:
                continue;
            }
            expected = index + 1;
        }
    }
    return selections;
}

// The zone is the caller's, cleared after use so that its chunks serve the next call.
TitleResponse Decode(msgpack::zone& zone, std::span<const uint8_t> bytes)
{
    static constexpr std::string_view Names[] = {"user_stories", "user_talk_selections", "term_of_service",
        "app_status_code", "app_message", "requester", "redirect_presenter_locator", "current_time", "server_version"};
    // unpack starts reading at offset and moves it forward, so it has to begin at 0. Whether
    // strings were referenced is reported in referenced, which the code has no need to read.
    size_t offset = 0;
    bool referenced = false;
    msgpack::object root = msgpack::unpack(
        zone, reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, referenced, ReferenceEverything);
    TitleResponse title;
    size_t expected = 0;
    for (const auto& entry : std::span(Map(root).ptr, Map(root).size)) {
        size_t index = Find(entry.key, Names, expected);
        const msgpack::object& v = entry.val;
        switch (index) {
        case 0:
            title.UserStories = ToStories(v);
            break;
        case 1:
            title.UserTalkSelections = ToSelections(v);
            break;
        case 2:
            title.TermOfService = Text(v);
            break;
        case 3:
            title.AppStatusCode = static_cast<AppStatusCode>(Int32(v));
            break;
        case 4:
            title.AppMessage = Text(v);
            break;
        case 5:
            // Nil must be handled before ToUser, whose call to Map would throw on it.
            if (v.type == msgpack::type::NIL)
                title.Requester.reset();
            else
                title.Requester = ToUser(v);
            break;
        case 6:
            // Title answers carry no screen to switch to; a locator would need the registry.
            if (v.type != msgpack::type::NIL)
                throw std::runtime_error("msgpack-cxx: a locator in a title answer");
            break;
        case 7:
            title.CurrentTime = Text(v);
            break;
        case 8:
            title.ServerVersion = Integer(v);
            break;
        default:
            continue;
        }
        expected = index + 1;
    }
    // Must follow the last use of root, whose tree lies in the zone. By now title holds its own
    // copies of all the values it took.
    zone.clear();
    return title;
}

} // namespace peer

// Compares field by field and demands that neither side has a locator, so two answers with equal
// locators would still count as different. This fits Decode, which refuses a locator.
bool Same(const TitleResponse& a, const TitleResponse& b)
{
    return a.UserStories == b.UserStories && a.UserTalkSelections == b.UserTalkSelections
        && a.TermOfService == b.TermOfService && a.AppStatusCode == b.AppStatusCode && a.AppMessage == b.AppMessage
        && a.Requester == b.Requester && a.CurrentTime == b.CurrentTime && a.ServerVersion == b.ServerVersion
        && !a.RedirectPresenterLocator && !b.RedirectPresenterLocator;
}

void CheckAgreement()
{
    msgpack::zone zone;
    for (const auto& body : Bodies()) {
        TitleResponse ours = engine::serial::Serializer::Deserialize<TitleResponse>(body);
        // The fixed count catches the case where both decoders lose stories in the same way and
        // would still agree.
        if (!Same(ours, peer::Decode(zone, body)) || ours.UserStories->size() != 200)
            throw std::logic_error("the decoders do not agree on a title answer");
    }
}

void DecodeOursOneThread(benchmark::State& state)
{
    size_t next = 0;
    for (auto _ : state) {
        // Goes round the bodies so that successive decodes do not see the same input. The 8 is the
        // number of variants that Bodies makes and must change with it.
        TitleResponse title = engine::serial::Serializer::Deserialize<TitleResponse>(Bodies()[next++ % 8]);
        benchmark::DoNotOptimize(title);
    }
}

void DecodeMsgpackCxxOneThread(benchmark::State& state)
{
    // Kept across iterations, so after the first decodes the zone's memory is reused instead of
    // allocated anew.
    msgpack::zone zone;
    size_t next = 0;
    for (auto _ : state) {
        TitleResponse title = peer::Decode(zone, Bodies()[next++ % 8]);
        benchmark::DoNotOptimize(title);
    }
}

// The response is taken by value, so it lives in the coroutine frame while the decode is pending.
// done is the caller's variable and must outlive the task. A plain int is enough, since the
// coroutine resumes on the main thread.
engine::Task<void> DecodeOne(Response response, int& done)
{
    TitleResponse title = co_await response.ParseAsync<TitleResponse>();
    benchmark::DoNotOptimize(title);
    ++done;
}

// 100,000 answers the way the client decodes them: each on the worker pool, each result back
// on the main thread in a later frame.
void Decode100kOursOnTheWorkerPool(benchmark::State& state)
{
    // Made before timing starts; the 100,000 responses share these eight buffers through shared
    // pointers.
    std::vector<std::shared_ptr<VantorBuffer>> buffers;
    for (const auto& body : Bodies())
        buffers.push_back(std::make_shared<VantorBuffer>(VantorBuffer::Wrap(body)));
    for (auto _ : state) {
        // A new loop for each iteration, so starting it and shutting it down count in the time.
        engine::FrameLoop loop;
        int done = 0;
        for (int i = 0; i < Responses; ++i) {
            VantorResponse transport;
            transport.body = buffers[static_cast<size_t>(i) % buffers.size()];
            // Forget gives up the task, which leaves done as the sign that a decode has finished.
            DecodeOne(Response(std::move(transport)), done).Forget();
        }
        // Finished decodes are resumed by running frames, so blocking here instead would never let
        // done rise. The yield gives the workers a chance to run between frames.
        while (done < Responses) {
            loop.RunFrame(Step);
            std::this_thread::yield();
        }
        // Read inside the iteration because the pool belongs to this loop.
        state.counters["workers"] = static_cast<double>(loop.Service<engine::ThreadPool>().WorkerCount());
    }
    state.SetItemsProcessed(state.iterations() * Responses);
}

// The same 100,000 decodes spread over as many threads as the pool has, a zone each.
void Decode100kMsgpackCxxOnAsManyThreads(benchmark::State& state)
{
    unsigned workers;
    {
        // This loop exists only to ask for the worker count. The scope ends it before timing, so
        // its pool does not run beside the threads being measured.
        engine::FrameLoop loop;
        workers = static_cast<unsigned>(loop.Service<engine::ThreadPool>().WorkerCount());
    }
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (unsigned worker = 0; worker < workers; ++worker)
            threads.emplace_back([worker, workers] {
                // One zone for each thread, because a zone has no locking of its own.
                msgpack::zone zone;
                // Each thread steps by the number of threads, so every index is decoded exactly
                // once: with 4 workers, worker 1 takes 1, 5, 9 and so on.
                for (int i = static_cast<int>(worker); i < Responses; i += static_cast<int>(workers)) {
                    TitleResponse title = peer::Decode(zone, Bodies()[static_cast<size_t>(i) % 8]);
                    benchmark::DoNotOptimize(title);
                }
            });
        // Joining is part of the timed work, so an iteration lasts until the slowest thread has
        // finished.
        for (auto& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * Responses);
}

// A root screen that shows nothing, for an application to run on.
class BenchRootPresenter;
// Used both for the view's SceneName and to register and load the scene, so the names cannot drift
// apart.
constexpr char BenchSceneName[] = "BenchScene";

class BenchRootView final : public RootView {
public:
    static constexpr std::string_view SceneName = BenchSceneName;
    std::optional<PresenterType> RootPresenterAttribute() const override;
};

class BenchRootPresenter final : public RootPresenter {
public:
    engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
    {
        // Holds a shared pointer in the coroutine frame, so the presenter stays alive while the
        // view is being instantiated.
        auto self = shared_from_this();
        co_await InstantiateViewAsync<BenchRootView>();
        co_return TransitionResult::Ok();
    }
};

// Defined down here because BenchRootPresenter is only declared, not yet complete, where the view
// class stands.
std::optional<PresenterType> BenchRootView::RootPresenterAttribute() const
{
    return PresenterType::Of<BenchRootPresenter>();
}

// The client on a running application, signed up with a devserver of its own.
struct Client {
    // The steps depend on each other: the server must run before its address can go into the
    // settings, the settings are installed before the application starts, and a token is stored
    // before the story requests are sent. When the constructor returns, the client is signed up
    // and its stories are read.
    Client()
    {
        char pattern[] = "/tmp/ostrel-server-bench-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so pattern is a writable array and
        // not a pointer to a literal.
        if (!::mkdtemp(pattern))
            throw std::runtime_error("no temporary directory");
        directory = pattern;
        // The file is written first because its path is handed to the server process when that is
        // started.
        engine::WriteFileAtomically(directory / "MasterData_1_0.bytes", testing::GameMasterFile());
        server = std::make_unique<testing::DevServerProcess>(directory / "MasterData_1_0.bytes", directory / "game.db");
        auto settings = std::make_shared<BuildSettings>(BuildSettings::Load(OSTREL_SETTINGS_FILE));
        // The base URL comes from the running server, so it replaces the one loaded from the
        // settings file.
        settings->Override("ApiBaseUrl", server->BaseUrl());
        BuildSettings::Install(settings);
        // Installed before TokenLoader is first used below.
        engine::PreferenceStore::Install(std::make_shared<engine::MemoryPreferenceStore>());

        PresenterRegistry::Register<BenchRootPresenter>();
        auto templates = std::make_shared<engine::TemplateRegistry>();
        loop.Service<engine::AssetSystem>().AddProvider(templates);
        auto& scenes = loop.Service<engine::SceneManager>();
        FrameworkAssets::Register(*templates, scenes);
        scenes.RegisterScene(BenchSceneName, [](engine::Scene& scene) {
            engine::Node& root = engine::Node::CreateIn(scene, "Bench", engine::TransformKind::Rect);
            UICamera& camera
                = build::Camera("Camera", root, LayerDepth::UIContentsMain, engine::CameraRenderType::Base);
            root.AddComponent<BenchRootView>().SetBaseCameraData(camera.Camera());
            engine::Node::CreateIn(scene, "Activator").AddComponent<ApplicationActivator>();
        });
        scenes.LoadSceneAsync(BenchSceneName).Forget();
        // Loading was started with Forget, so its end is seen from the application's state.
        // Instance is tested first because there is no application during the early frames.
        RunUntil([] { return Application::Instance() && Application::Instance()->CurrentPresenter(); });
        Connection::Setup();
        Application::Instance()->SetServer(communicator);

        TokenLoader::Instance().SaveClientId(TokenLoader::GenerateNewClientId());
        // The request makes progress only as this thread runs frames, so its result is taken after
        // RunUntil has seen it completed.
        auto auth = communicator->Communicate(AuthTokenRequest());
        RunUntil([&] { return auth.IsCompleted(); });
        TokenLoader::Instance().StoreToken(*auth.GetResult().AuthToken);
        // A player well into the chapter: every story read.
        for (int story = 1001; story <= 1007; ++story) {
            auto finish = communicator->Communicate(UserStoriesFinishReadRequest(0, story, {}, false, false, 60));
            RunUntil([&] { return finish.IsCompleted(); });
            finish.GetResult();
        }
    }
    // The server goes first, since its database and master data lie in the directory that is then
    // removed.
    ~Client()
    {
        server.reset();
        std::filesystem::remove_all(directory);
    }

    // Tests before each frame, so a condition that already holds runs no frame. There is no time
    // limit: done must be something that running frames can bring about.
    template <class F> void RunUntil(F done)
    {
        while (!done())
            loop.RunFrame(Step);
    }

    // Declared first and therefore destroyed last, after the communicator and the server.
    engine::FrameLoop loop;
    std::filesystem::path directory;
    std::unique_ptr<testing::DevServerProcess> server;
    std::shared_ptr<ServerCommunicator> communicator = std::make_shared<ServerCommunicator>();
};

// Made on first use and ended before the program's own teardown, while the thread-local
// stocks that its frames come from still exist.
std::unique_ptr<Client>& ClientSlot()
{
    static std::unique_ptr<Client> client;
    return client;
}

// The first call pays for the whole setup and later calls return the same client. A run that
// selects only decode benchmarks starts no server.
Client& TheClient()
{
    if (!ClientSlot())
        ClientSlot() = std::make_unique<Client>();
    return *ClientSlot();
}

constexpr int InFlight = 8;
// Must be a multiple of InFlight. Each caller sends 400 / 8 = 50 requests; with 401 the division
// would still give 50, done would stop at 400 and the round would never end.
constexpr int RequestsPerRound = 400;

// Sends its next request only after the previous answer has arrived, so eight callers never have
// more than eight requests in flight. The communicator and done are references and must outlive
// the task.
engine::Task<void> Caller(ServerCommunicator& communicator, int count, int& done)
{
    for (int i = 0; i < count; ++i) {
        TitleResponse title = co_await communicator.Communicate(TitleRequest());
        // Checks the content as well as the status, so that a quick but empty answer is not
        // counted as a success.
        if (title.AppStatusCode != AppStatusCode::OK || !title.UserStories || title.UserStories->size() != 7)
            throw std::logic_error("the title request failed against the devserver");
        ++done;
    }
}

void CommunicateWith8InFlight(benchmark::State& state)
{
    // Fetched before the timed loop, so a first-time setup is not measured.
    Client& client = TheClient();
    for (auto _ : state) {
        int done = 0;
        for (int caller = 0; caller < InFlight; ++caller)
            Caller(*client.communicator, RequestsPerRound / InFlight, done).Forget();
        // Waits until every caller has finished, since they all write to done, a local of this
        // iteration.
        client.RunUntil([&] { return done == RequestsPerRound; });
    }
    state.SetItemsProcessed(state.iterations() * RequestsPerRound);
}

// The same requests as bare engine web requests: the transport and the server alone.
void WebRequestsWith8InFlight(benchmark::State& state)
{
    Client& client = TheClient();
    // The URL and headers Communicate sent last.
    auto connection = client.communicator->CreateGetConnection(TitleRequest());
    VantorRequestParams params = connection.RequestParams();
    std::string url = params.Url();
    // Built once before timing and sent with each request, so the bare requests carry the same
    // token.
    std::string authorization = "Token " + TokenLoader::Instance().AccessToken();
    for (auto _ : state) {
        int started = 0;
        int done = 0;
        // A slot holds one running request or nothing, which limits the number in flight to eight.
        std::vector<std::unique_ptr<engine::net::WebRequest>> slots(InFlight);
        // Collects finished requests and starts new ones in the same pass, so a slot freed here is
        // in use again before the next frame.
        auto refill = [&] {
            for (auto& slot : slots) {
                if (slot && slot->IsDone()) {
                    if (slot->Result() != engine::net::WebRequestResult::Success)
                        throw std::logic_error("a bare title request failed");
                    // Only after the result has been read, because this destroys the request. An
                    // empty slot is also what lets the next block start another.
                    slot.reset();
                    ++done;
                }
                // Once 400 have been started, slots stay empty and the remaining requests run out
                // until done reaches 400.
                if (!slot && started < RequestsPerRound) {
                    slot = std::make_unique<engine::net::WebRequest>("GET", url);
                    slot->SetRequestHeader("Accept", "application/x-msgpack");
                    slot->SetRequestHeader("Authorization", authorization);
                    slot->Send();
                    ++started;
                }
            }
        };
        refill();
        // The condition does the refilling as well, so new requests go out between frames. done
        // rises by one for each finished request and cannot pass 400, so testing for equality is
        // enough.
        client.RunUntil([&] {
            refill();
            return done == RequestsPerRound;
        });
    }
    state.SetItemsProcessed(state.iterations() * RequestsPerRound);
}

BENCHMARK(DecodeOursOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeMsgpackCxxOneThread)->Unit(benchmark::kMicrosecond);
// Real time is measured because the decoding happens on other threads, which the main thread's CPU
// time would leave out.
BENCHMARK(Decode100kOursOnTheWorkerPool)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Decode100kMsgpackCxxOnAsManyThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// Much of a round is spent waiting for the server, which only real time shows.
BENCHMARK(CommunicateWith8InFlight)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(WebRequestsWith8InFlight)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace ostrel

int main(int argc, char** argv)
{
    // Runs before any benchmark and throws out of main if the decoders differ. It also builds
    // Bodies, so that cost falls outside the timings.
    ostrel::CheckAgreement();
    std::printf("title answers of %zu bytes (200 stories, 50 choices); both decoders checked to agree\n",
        ostrel::Bodies()[0].size());
    int status = bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.PrintSpeedup("title decode, one thread", "DecodeOursOneThread", {"DecodeMsgpackCxxOneThread"}, 2.0);
        reporter.PrintSpeedup("100,000 title decodes, worker pool", "Decode100kOursOnTheWorkerPool",
            {"Decode100kMsgpackCxxOnAsManyThreads"}, 2.0);
        // One iteration is a round of 400 requests, so 400 divided by its seconds gives the rate:
        // 0.2 seconds would be 2,000 requests per second.
        double communicate = reporter.Seconds("CommunicateWith8InFlight");
        double bare = reporter.Seconds("WebRequestsWith8InFlight");
        std::printf("Communicate against the devserver, 8 in flight: %.0f requests/s (bare web requests: %.0f/s)\n",
            ostrel::RequestsPerRound / communicate, ostrel::RequestsPerRound / bare);
    });
    // Does nothing if no benchmark asked for the client. The exit status is kept in a variable so
    // that this can run before main returns.
    ostrel::ClientSlot().reset();
    return status;
}
