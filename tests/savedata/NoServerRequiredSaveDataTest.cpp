/*
 * Checks the save that is kept in the local preference store as encrypted JSON, without a server.
 * The tests follow it from its exact stored form through loading, saving, the daily ticket refill,
 * spending and reading, to damaged data and reloads. Some start from Load, which also makes the
 * save the current SaveData instance; others build a particular state with FromJson. The world
 * supplies the in-memory store, the clock and the recorded notifications that the results are
 * compared with.
 */
#include "savedata/NoServerRequiredSaveData.h"

#include "engine/log/LogCapture.h"
#include "engine/serial/CodecError.h"

#include "SaveDataWorld.h"

#include <gtest/gtest.h>

#include <regex>

namespace ostrel {
namespace {

using testing::SaveDataWorld;
using Ids = std::vector<int32_t>;

// A new save as JSON, and its encryption with the build's key under the IV "AbCdEfGh12345678",
// as an independent AES implementation gives it.
constexpr const char* FreshJson
    = R"({"_isSoundOn":true,"_userChapters":[{"_chapterId":1,"_readStoryIds":[],"_unlockStoryIds":[1],)"
      R"("_consumeTicketStoryIds":[],"_selectedTalkSelectionIds":[],"_happyValue":0,"_loveValue":0}],)"
      R"("_ticketCount":0,"_unlockedDictionaryWorkdIds":[],"_userId":0})";
constexpr const char* FreshCipher
    = "M30HDTQQ5F2GSu24zxbfIaUQ4kmmaQ9xA3+Xdm9CEgCM9KgBip1o5TS5Qmd00gm4KvuFrI8N7BqxZ/pw7MPt/uT4pLzaLSawKSdrP6+v3G2z41V5"
      "Z1QjlnJgj44yWkHpnbL2Phx4Ga6Q2bGQKibvzR1Gh1s2biMTJxSPwhNBcP6rSWf2XjmpqZnyNGdeSURg5ztErZlU/SQxlLdMLnTsZrwTDPltW9dQ"
      "MTykB4etpoVbMLs6GnhgYNZrRa3rQbMckW5sgPzJ5yCQIZWGuRZXq+pb4Sk1J1hZ3DB3p+Bp75Ypxu1wH+zN14eWialApggdxAx78HEboEcgWbN0"
      "FcLYpA==";

class NoServerRequiredSaveDataTest : public ::testing::Test {
protected:
    // Loading alone only returns the object; it has to be installed as the current instance before
    // SaveData::Instance and SaveData::Reload can work with it.
    std::shared_ptr<NoServerRequiredSaveData> Load()
    {
        auto data = w.Await(NoServerRequiredSaveData::CreateInstanceAndLoad());
        SaveData::SetInstance(data);
        return data;
    }
    engine::MemoryPreferenceStore& Store() { return *w.world.preferences; }

    SaveDataWorld w;
};

TEST_F(NoServerRequiredSaveDataTest, TheStoredFormMatchesTheKnownAnswer)
{
    // Both directions are compared with fixed texts, since a round trip alone would also pass if
    // encrypting and decrypting shared the same mistake.
    EXPECT_EQ(NoServerRequiredSaveData::Encrypt(FreshJson, "AbCdEfGh12345678"), FreshCipher);
    EXPECT_EQ(NoServerRequiredSaveData::Decrypt(FreshCipher, "AbCdEfGh12345678"), FreshJson);
    // Only the chapter id and the unlocked story are given. The rest of the expected JSON is
    // filled in from initial values, such as sound on, zero tickets and empty lists.
    auto fresh = NoServerRequiredSaveData::FromJson(R"({"_userChapters":[{"_chapterId":1,"_unlockStoryIds":[1]}]})");
    EXPECT_EQ(fresh->ToJson(), FreshJson) << "members in their order, texts never set left out";
}

TEST_F(NoServerRequiredSaveDataTest, AnEmptyStoreGivesANewSaveWithTheInitialChapters)
{
    auto data = Load();
    // A new save has three chapters, but only the first starts with a story unlocked. The names
    // and the terms of service have default texts, and loading writes no IV, so an empty store
    // stays without a save until something saves.
    ASSERT_EQ(data->UserChapters().size(), 3u);
    EXPECT_EQ(data->UserChapters()[0]->UnlockStoryIds(), (Ids {1}));
    EXPECT_TRUE(data->UserChapters()[1]->UnlockStoryIds().empty());
    EXPECT_EQ(data->UnlockedDictionaryWordIds(), (Ids {500}));
    EXPECT_EQ(SaveData::NextReadStoryId(), 0);
    EXPECT_EQ(data->KanjiSeiName(), "霧野");
    EXPECT_EQ(data->KanaMeiName(), "あかり");
    EXPECT_EQ(data->TermOfService(), "サーバーに接続して確認してください");
    EXPECT_FALSE(Store().HasKey(NoServerRequiredSaveData::IvSaveKey));
}

TEST_F(NoServerRequiredSaveDataTest, ASaveComesBackWholeAndIsNeverLogged)
{
    auto data = Load();
    // A save never refilled reads as five tickets, so the one spent below leaves the four expected
    // after the reload.
    EXPECT_EQ(data->CurrentTicketCount(), 5);
    w.Await(data->SetName("山田", "花子", "やまだ", "はなこ"));
    w.Await(data->UnlockStory(2, 101));
    EXPECT_TRUE(w.Await(data->ConsumeTicket(2, 101)));
    data->SetUser(SaveDataWorld::Player(99, 0));
    // The capture starts before the first explicit save, so messages from both saves and from the
    // load after them are checked at the end.
    engine::LogCapture log;
    int savesBefore = Store().SaveCount();
    data->Save();
    EXPECT_EQ(Store().SaveCount(), savesBefore + 1) << "the save reaches the disk";
    // Each save draws a new IV of 16 letters or digits. The unchanged data therefore gives a
    // different cipher text the second time.
    std::string firstIv = Store().GetString(NoServerRequiredSaveData::IvSaveKey);
    std::string firstCipher = Store().GetString(NoServerRequiredSaveData::DataSaveKey);
    EXPECT_TRUE(std::regex_match(firstIv, std::regex("[0-9A-Za-z]{16}")));
    data->Save();
    EXPECT_NE(Store().GetString(NoServerRequiredSaveData::IvSaveKey), firstIv);
    EXPECT_NE(Store().GetString(NoServerRequiredSaveData::DataSaveKey), firstCipher);

    // Zero is set first, so the 1 expected below can only have come from the load.
    SaveData::SetNextReadStoryIdSetting(0);
    auto loaded = w.Await(NoServerRequiredSaveData::CreateInstanceAndLoad());
    EXPECT_EQ(SaveData::NextReadStoryId(), 1);
    EXPECT_EQ(loaded->ToJson(), data->ToJson());
    EXPECT_EQ(loaded->KanjiSeiName(), "山田");
    EXPECT_EQ(loaded->CurrentTicketCount(), 4);
    EXPECT_EQ(loaded->UserChapters()[1]->ConsumeTicketStoryIds(), (Ids {101}));
    // 500 is there from the start; 504 was added when story 101 was unlocked.
    EXPECT_EQ(loaded->UnlockedDictionaryWordIds(), (Ids {500, 504}));
    EXPECT_EQ(loaded->UserId(), 0) << "SetUser changes nothing";
    const std::string json = data->ToJson();
    // Neither the plain JSON, recognised by a member name, nor the cipher text may appear in a
    // message. Comparing only its first 24 characters also catches a line that cuts the cipher
    // text short.
    for (const auto& line : log.Messages()) {
        EXPECT_EQ(line.find("_userChapters"), std::string::npos) << line;
        EXPECT_EQ(line.find(firstCipher.substr(0, 24)), std::string::npos) << line;
    }
}

TEST_F(NoServerRequiredSaveDataTest, NamesNeverSetKeepTheirDefaultsAndMissingMembersTheirInitialValues)
{
    // Unknown members are ignored. Missing chapters stay empty, unlike an empty store, which
    // brings the initial chapters. The default names are supplied on reading and not written to
    // the JSON, so the second round gives the same text.
    auto data = NoServerRequiredSaveData::FromJson(R"({"_kanjiSeiName":"山田","_unknown":1})");
    EXPECT_EQ(data->KanjiSeiName(), "山田");
    EXPECT_EQ(data->KanjiMeiName(), "灯里");
    EXPECT_TRUE(data->UserChapters().empty());
    auto again = NoServerRequiredSaveData::FromJson(data->ToJson());
    EXPECT_EQ(again->KanaSeiName(), "きりの");
    EXPECT_EQ(again->ToJson(), data->ToJson());
}

struct RefillCase {
    const char* name;
    // Without a value the member is left out of the JSON, as in a save that was never refilled.
    std::optional<std::string> lastRefill;
    int tickets;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in place of
// the raw bytes of the struct.
void PrintTo(const RefillCase& c, std::ostream* out)
{
    *out << c.name;
}

class DailyRefillTest : public NoServerRequiredSaveDataTest, public ::testing::WithParamInterface<RefillCase> { };

// Now is 21:00 on 2024-03-15 in Tokyo.
TEST_P(DailyRefillTest, TheFirstReadOfAnotherDayRefillsToFiveAndSaves)
{
    const RefillCase& c = GetParam();
    // The object is built piece by piece and closed in the FromJson call. The SameDay row gives
    // {"_ticketCount":2,"_prevBpUpdatedAtString":"03/15/2024 00:00:01"}.
    std::string json = R"({"_ticketCount":)" + std::to_string(c.tickets);
    if (c.lastRefill)
        json += R"(,"_prevBpUpdatedAtString":")" + *c.lastRefill + "\"";
    auto data = NoServerRequiredSaveData::FromJson(json + "}");
    int saves = Store().SaveCount();
    EXPECT_EQ(data->CurrentTicketCount(), c.expected);
    // A row counts as refilled when the count has to change to five. Merely reading the count then
    // saves once and stamps the current time; a row such as 2 to 2 must cause no save.
    bool refilled = c.expected == 5 && c.tickets != 5;
    EXPECT_EQ(Store().SaveCount(), saves + (refilled ? 1 : 0));
    if (refilled) {
        EXPECT_EQ(data->PrevBpUpdatedAtString(), "03/15/2024 21:00:00");
    }
    EXPECT_EQ(data->HasTicket(), c.expected > 0);
}

// The calendar date decides, not the hours passed: 00:00:01 today is 20:59:59 ago and keeps its 2
// tickets, while 23:59:59 yesterday is 21:00:01 ago and refills. A later date, the same day of
// another year, and a text that is no valid date in this format all count as another day.
INSTANTIATE_TEST_SUITE_P(Days, DailyRefillTest,
    ::testing::Values(RefillCase {"SameDay", "03/15/2024 00:00:01", 2, 2},
        RefillCase {"SameDayNoneLeft", "03/15/2024 08:30:00", 0, 0},
        RefillCase {"DayBefore", "03/14/2024 23:59:59", 0, 5}, RefillCase {"ClockSetBack", "03/16/2024 09:00:00", 1, 5},
        RefillCase {"SameDayOtherYear", "03/15/2023 21:00:00", 1, 5}, RefillCase {"NeverRefilled", std::nullopt, 0, 5},
        RefillCase {"Unparsable", "15.03.2024 21:00", 1, 5},
        RefillCase {"ImpossibleDate", "02/30/2024 10:00:00", 1, 5}),
    [](const ::testing::TestParamInfo<RefillCase>& info) { return std::string(info.param.name); });

TEST_F(NoServerRequiredSaveDataTest, SpendingUsesTheRefilledCountAndPaysEachStoryOnce)
{
    // The count runs 0, refilled to 5, then 4 after the first payment. Paying again for the same
    // story succeeds at no cost, and an unknown chapter fails.
    auto data = NoServerRequiredSaveData::FromJson(
        R"({"_userChapters":[{"_chapterId":1,"_unlockStoryIds":[1,2]}],"_ticketCount":0,)"
        R"("_prevBpUpdatedAtString":"03/14/2024 10:00:00"})");
    SaveData::SetInstance(data);
    EXPECT_TRUE(w.Await(data->ConsumeTicket(1, 2))) << "yesterday's empty count is refilled first";
    EXPECT_EQ(data->CurrentTicketCount(), 4);
    EXPECT_TRUE(w.Await(data->ConsumeTicket(1, 2)));
    EXPECT_EQ(data->CurrentTicketCount(), 4) << "a paid story costs nothing again";
    EXPECT_FALSE(w.Await(data->ConsumeTicket(9, 2)));
    // Two successful calls leave one notification, set for the next midnight, because only the
    // first spent a ticket.
    ASSERT_EQ(w.notifications->scheduled.size(), 1u);
    EXPECT_EQ(w.notifications->scheduled[0].deliveryTime.ToIsoString(), "2024-03-16T00:00:00+09:00");
    // The recovery brings 4 back to 5, and with the count full the pending notification is
    // withdrawn.
    EXPECT_EQ(w.Await(data->RecoveryTicketCount(TicketRecoveryType::Share)), TransitionResult::Ok());
    EXPECT_EQ(data->CurrentTicketCount(), 5);
    EXPECT_TRUE(w.notifications->scheduled.empty());
}

TEST_F(NoServerRequiredSaveDataTest, ReadingUnlocksTheChoicesStoriesInTheirOwnChaptersWithTheirWords)
{
    auto data = Load();
    // Holding the record from before the changes shows that they are made in place.
    std::shared_ptr<UserChapter> first = data->UserChapters()[0];
    EXPECT_TRUE(w.Await(data->UnlockStory(1, 2)));
    EXPECT_EQ(data->UnlockedDictionaryWordIds(), (Ids {500, 501, 502, 503})) << "an unlock brings its words";
    // The first choice adds 2 to the happy value; the second unlocks story 102 and adds 3 to the
    // love value. Story 102 belongs to the second chapter, so it is unlocked there although the
    // story being read is in the first.
    EXPECT_TRUE(w.Await(data->FinishReadStory(1, 2,
        {MasterTalkSelection(11, 10, 1, "a", 0, 2, 0, 0, 0), MasterTalkSelection(12, 10, 2, "b", 102, 0, 3, 0, 0)},
        false, false, 10)));
    EXPECT_EQ(first->ReadStoryIds(), (Ids {2}));
    EXPECT_EQ(first->HappyValue(), 2);
    EXPECT_EQ(first->LoveValue(), 3);
    EXPECT_EQ(data->UserChapters()[1]->UnlockStoryIds(), (Ids {102}));
    // Finishing a story again adds no second entry to the read list.
    EXPECT_TRUE(w.Await(data->FinishReadStory(1, 2, {}, false, false, 10)));
    EXPECT_EQ(first->ReadStoryIds(), (Ids {2}));
    EXPECT_TRUE(w.Await(data->FinishReadStory(42, 2, {}, false, false, 10))) << "no such chapter: nothing to do";
}

TEST_F(NoServerRequiredSaveDataTest, AStoredSaveThatCannotBeReadFailsTheLoadAndIsKept)
{
    // Each row fails at a different point: text that is not base64, a single block that does not
    // hold a save, a good cipher text under another IV, then properly encrypted JSON with an array
    // at the top, a word for a number, and a fraction for a story id.
    const std::pair<std::string, std::string> damaged[] = {{"AbCdEfGh12345678", "not base64!"},
        {"AbCdEfGh12345678", "AAAAAAAAAAAAAAAAAAAAAA=="}, {"WrongIvWrongIv00", FreshCipher},
        {"AbCdEfGh12345678", NoServerRequiredSaveData::Encrypt("[1,2]", "AbCdEfGh12345678")},
        {"AbCdEfGh12345678", NoServerRequiredSaveData::Encrypt(R"({"_ticketCount":"five"})", "AbCdEfGh12345678")},
        {"AbCdEfGh12345678",
            NoServerRequiredSaveData::Encrypt(R"({"_userChapters":[{"_readStoryIds":[1.5]}]})", "AbCdEfGh12345678")}};
    for (const auto& [iv, data] : damaged) {
        Store().SetString(NoServerRequiredSaveData::IvSaveKey, iv);
        Store().SetString(NoServerRequiredSaveData::DataSaveKey, data);
        // The call itself does not throw. The task is complete at once, without any frames, and
        // holds the failure until GetResult is called.
        auto load = NoServerRequiredSaveData::CreateInstanceAndLoad();
        ASSERT_TRUE(load.IsCompleted());
        EXPECT_THROW(load.GetResult(), std::exception) << data;
        EXPECT_EQ(Store().GetString(NoServerRequiredSaveData::DataSaveKey), data) << "nothing repaired or deleted";
    }
}

TEST_F(NoServerRequiredSaveDataTest, AccountFeaturesNeedTheServer)
{
    auto data = Load();
    // The task waits on a dialog, so the dialog is answered before the result is awaited. The same
    // holds for the password change below.
    auto takeOver = data->TakeOverAccount("CODE", "pw");
    EXPECT_EQ(w.server.AnswerDialog(), (testing::ServerWorld::Dialog {"確認", "この機能にはサーバー接続が必要です"}));
    EXPECT_FALSE(w.Await(std::move(takeOver)));
    auto password = data->UpdatePassword("pw");
    w.server.AnswerDialog();
    EXPECT_FALSE(w.Await(std::move(password)));
}

TEST_F(NoServerRequiredSaveDataTest, AReloadKeepsTheLocalForm)
{
    auto data = Load();
    // A save has to be in the store first, so that the reload has something to read back.
    data->Save();
    auto reload = SaveData::Reload();
    w.Await(std::move(reload));
    EXPECT_NE(SaveData::Instance(), data);
    // The cast gives null if the reload switched to another kind of save data.
    EXPECT_NE(std::dynamic_pointer_cast<NoServerRequiredSaveData>(SaveData::Instance()), nullptr);
}

} // namespace
} // namespace ostrel
