/*
 * Builds a small, fixed environment for save data tests and takes it down again. The constructor
 * swaps in a virtual clock, recorded notifications and fixed application info, hooks scripted
 * answers to the fake server, clears the current save data and loads a master database built in
 * memory. Tests then queue answers by path, run an operation and decode what was sent. The
 * destructor puts the replaced global objects back in reverse order, so that later tests find them
 * as they were.
 */
#include "SaveDataWorld.h"

#include "masterdata/database/DatabaseBuilder.h"

#include "engine/assets/TextAsset.h"

#include <gtest/gtest.h>

namespace ostrel::testing {
namespace {

MasterStory StoryRow(int32_t id, int32_t chapterId, int32_t unlockStoryId, int32_t groupId, int32_t ticketUse)
{
    return MasterStory(id, "story " + std::to_string(id), chapterId, chapterId * 10, id, std::nullopt, unlockStoryId,
        "sheet" + std::to_string(id), groupId, ticketUse, std::nullopt, std::nullopt);
}

MasterChapter ChapterRow(int32_t id)
{
    return MasterChapter(id, id, "chapter " + std::to_string(id), std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt);
}

int HexValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0'
        : c >= 'A' && c <= 'F'  ? c - 'A' + 10
        : c >= 'a' && c <= 'f'  ? c - 'a' + 10
                                : -1;
}

// Decodes form encoding byte by byte: "%26" gives 2 * 16 + 6 = 38, which is '&', and a multi-byte
// UTF-8 character is put back together from its separate escapes. A '%' without two hex digits
// after it is kept as it stands.
std::string Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && HexValue(text[i + 1]) >= 0
            && HexValue(text[i + 2]) >= 0) {
            out.push_back(char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

const engine::TimeZone& SaveDataWorld::Tokyo()
{
    static const engine::TimeZone zone("Asia/Tokyo");
    return zone;
}

SaveDataWorld::SaveDataWorld()
{
    clock->SetTimeZone(Tokyo());
    SetLocalTime(2024, 3, 15, 21, 0);
    _previousClock = engine::Clock::Install(clock);
    _previousNotifications = engine::LocalNotifications::Install(notifications);
    _previousApplication = engine::ApplicationInfo::Install(
        std::make_shared<engine::FixedApplicationInfo>("com.example.ostrel", "0.1.0", folder.Path()));
    // Answers are taken in order, so that a test can follow one answer with another.
    server.fake->SetResponder([this](const auto& sent) -> std::optional<ServerWorld::Reply> {
        auto found = _replies.find(PathOf(sent.url));
        if (found == _replies.end() || found->second.answers.empty())
            return std::nullopt;
        Replies& replies = found->second;
        // The last answer stays at the front after use. If another has been queued since, the used
        // one goes first: with A already sent and B added, A is dropped here and B is sent.
        if (replies.frontUsed && replies.answers.size() > 1) {
            replies.answers.pop_front();
            replies.frontUsed = false;
        }
        ServerWorld::Reply reply = replies.answers.front();
        // The last answer is marked instead of removed, so that later requests of the path still
        // find it.
        if (replies.answers.size() > 1)
            replies.answers.pop_front();
        else
            replies.frontUsed = true;
        return reply;
    });
    _previousSaveData = SaveData::Instance();
    SaveData::SetInstance(nullptr);

    DatabaseBuilder builder;
    builder.Append(std::vector<MasterChapter> {ChapterRow(1), ChapterRow(2), ChapterRow(3)});
    builder.Append(std::vector<MasterStory> {StoryRow(1, 1, 2, 0, 0), StoryRow(2, 1, 3, 10, 1), StoryRow(3, 1, 5, 0, 1),
        StoryRow(5, 1, 0, 0, 1), StoryRow(101, 2, 102, 20, 1), StoryRow(102, 2, 0, 0, 1), StoryRow(201, 3, 0, 0, 1)});
    builder.Append(std::vector<MasterTalkSelection> {MasterTalkSelection(11, 10, 1, "a", 0, 2, 0, 0, 0),
        MasterTalkSelection(12, 10, 2, "b", 102, 0, 3, 0, 0), MasterTalkSelection(21, 20, 1, "c", 0, 1, 1, 0, 0)});
    builder.Append(std::vector<MasterStoryDictionaryWordRelation> {{1, 500}, {2, 501}, {2, 502}, {2, 503}, {101, 504}});
    // The asset name ends in the name that is passed to LoadAsync below; change both together.
    world.assets->Add("Master/MasterData_savedata", engine::TextAsset(builder.Build()));
    auto load = MasterManager::Instance().LoadAsync("savedata");
    // Fatal assertions do not compile in a constructor, so a failed load is reported here and the
    // test goes on.
    EXPECT_TRUE(server.Await(load));
}

SaveDataWorld::~SaveDataWorld()
{
    SaveData::SetInstance(_previousSaveData);
    engine::ApplicationInfo::Install(_previousApplication);
    engine::LocalNotifications::Install(_previousNotifications);
    engine::Clock::Install(_previousClock);
}

void SaveDataWorld::SetLocalTime(int year, int month, int day, int hour, int minute)
{
    clock->SetWallTime(Tokyo().ToInstant(year, month, day, hour, minute, 0));
}

User SaveDataWorld::Player(int32_t id, int32_t tickets)
{
    User user;
    user.Id = id;
    user.KanjiSei = "霧野";
    user.KanjiMei = "灯里";
    user.KanaSei = "きりの";
    user.KanaMei = "あかり";
    user.TicketCount = tickets;
    return user;
}

TitleResponse SaveDataWorld::Title(
    std::vector<UserStory> stories, std::vector<UserTalkSelection> selections, std::optional<User> requester)
{
    TitleResponse title;
    title.UserStories = std::move(stories);
    title.UserTalkSelections = std::move(selections);
    title.TermOfService = "規約";
    title.Requester = std::move(requester);
    return title;
}

// The answer is queued before the load starts. The form is returned without becoming the current
// save data; a test that needs that calls SetInstance itself.
std::shared_ptr<ServerRequiredSaveData> SaveDataWorld::LoadServerForm(const TitleResponse& title)
{
    Answer("/title", title);
    return Await(ServerRequiredSaveData::CreateInstanceAndLoad());
}

std::map<std::string, std::string> SaveDataWorld::Fields(const engine::net::FakeWebTransport::SentRequest& sent)
{
    std::string text = sent.method == "GET" ? sent.url.substr(sent.url.find('?') + 1) : sent.BodyText();
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        // Without a further '&', end is npos and the huge count is cut to the rest of the text.
        // Splitting comes before decoding, so an escaped '&' inside a value does not end the pair.
        std::string_view pair = std::string_view(text).substr(start, end - start);
        size_t equals = pair.find('=');
        if (!pair.empty())
            fields[Unescape(pair.substr(0, equals))]
                = equals == std::string_view::npos ? "" : Unescape(pair.substr(equals + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return fields;
}

} // namespace ostrel::testing
