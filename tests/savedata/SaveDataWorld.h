#pragma once

#include "server/ServerWorld.h"

#include "savedata/PushNotificationManager.h"
#include "savedata/SaveData.h"
#include "savedata/ServerRequiredSaveData.h"

#include "server/responses/TitleResponse.h"

#include "masterdata/MasterManager.h"

#include "engine/core/Clock.h"
#include "engine/services/ApplicationInfo.h"
#include "engine/services/RecordingLocalNotifications.h"

#include "support/TempFolder.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::testing {

// The player data's world: the server world (framework, scripted transport, communicator) at
// 21:00 on 2024-03-15 in Tokyo on a virtual clock, a small master data loaded, recorded local
// notifications, and no save data current.
//
// The master data: chapters 1, 2 and 3. Chapter 1 has stories 1 (free, links word 500), 2 (a
// ticket, talk group 10, links words 501 to 503), 3 and 5; chapter 2 has 101 (talk group 20,
// links word 504) and 102; chapter 3 has 201. Group 10 holds selections 11 (happy 2) and 12
// (love 3, unlocks 102); group 20 holds 21 (happy 1, love 1).
class SaveDataWorld {
public:
    SaveDataWorld();
    ~SaveDataWorld();
    SaveDataWorld(const SaveDataWorld&) = delete;
    SaveDataWorld& operator=(const SaveDataWorld&) = delete;

    static const engine::TimeZone& Tokyo();
    void SetLocalTime(int year, int month, int day, int hour, int minute);

    static User Player(int32_t id = 15, int32_t tickets = 3);
    static UserStory Story(int32_t storyId, const char* status) { return {15, storyId, status}; }
    static TitleResponse Title(std::vector<UserStory> stories, std::vector<UserTalkSelection> selections = {},
        std::optional<User> requester = Player());
    // Queues the answer to a later request of a path. Answers go in order; the last one repeats
    // until another is queued.
    template <class T> void Answer(const std::string& path, const T& response)
    {
        _replies[path].answers.push_back(
            ServerWorld::Reply::Bytes(200, engine::serial::Serializer::Serialize(response)));
    }
    // Answers the title request and loads a server form.
    std::shared_ptr<ServerRequiredSaveData> LoadServerForm(const TitleResponse& title);

    template <class T> T Await(engine::Task<T> task, int limit = 600) { return server.Await(task, limit); }

    // The parameters a request carried (its query for GET, its form for POST and PUT), decoded.
    static std::map<std::string, std::string> Fields(const engine::net::FakeWebTransport::SentRequest& sent);
    std::map<std::string, std::string> LastFields(const std::string& path) const
    {
        return Fields(server.SentTo(path).back());
    }

    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    ServerWorld server;
    FrameworkWorld& world = server.world;
    MasterManager::ScopedInstance master;
    PushNotificationManager::ScopedInstance push;
    std::shared_ptr<engine::RecordingLocalNotifications> notifications
        = std::make_shared<engine::RecordingLocalNotifications>();
    TempFolder folder;

private:
    struct Replies {
        std::deque<ServerWorld::Reply> answers;
        bool frontUsed = false;
    };
    std::map<std::string, Replies> _replies;
    std::shared_ptr<engine::Clock> _previousClock;
    std::shared_ptr<engine::LocalNotifications> _previousNotifications;
    std::shared_ptr<engine::ApplicationInfo> _previousApplication;
    std::shared_ptr<SaveData> _previousSaveData;
};

} // namespace ostrel::testing
