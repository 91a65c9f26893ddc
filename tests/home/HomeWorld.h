#pragma once

#include "home/StoryPlayLauncher.h"

#include "framework/Application.h"
#include "framework/CommonRootPresenter.h"
#include "framework/IInterfaceSounds.h"
#include "framework/LocatorParameters.h"

#include "server/responses/AuthTokenResponse.h"
#include "server/responses/TitleResponse.h"
#include "server/responses/User.h"
#include "server/responses/UserTicketResponse.h"

#include "savedata/PushNotificationManager.h"

#include "masterdata/MasterManager.h"

#include "engine/assets/MemoryAssetProvider.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/net/FakeWebTransport.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/serial/Formatters.h"
#include "engine/serial/Serializer.h"
#include "engine/services/AttributionService.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/LocalRewardedAdService.h"
#include "engine/services/MemoryDeviceInfo.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "engine/services/RecordingGameService.h"
#include "engine/services/RecordingLocalNotifications.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/ui/InputSimulator.h"

#include "server/ServerTestSettings.h"
#include "support/TempFolder.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class RecordedSounds final : public IInterfaceSounds {
public:
    void PlayOk1Effect() override { played.push_back("Ok1"); }
    void PlayOk2Effect() override { played.push_back("Ok2"); }
    void PlayBackEffect() override { played.push_back("Back"); }

    std::vector<std::string> played;
};

// The story player as the home screens see it: each reading is recorded and answered with the
// next of the queued "ProceedNext" answers (false when none is queued).
class RecordedStoryPlayer final : public StoryPlayLauncher {
public:
    struct Played {
        int32_t storyId;
        bool canProceedNext;
        std::optional<bool> proceedNext;
        bool hasAssetMap;
    };

    engine::Task<LocatorParameters> PlayAsync(Reading reading) override;

    std::vector<Played> played;
    std::deque<bool> proceedNextAnswers;
    // Called inside each reading, once its dialog would be up (the blind shown).
    std::function<void(int32_t storyId)> whilePlaying;
    // Each reading ends as a finished one: the save data records it and the story it unlocks.
    bool finishReadings = false;
};

// The home screens' world: one frame loop on virtual time with the framework's, the sound
// managers', the story dialogs' and the home templates and the title scene; every phone service
// recorded or in memory; a scripted game server (answers queued by path, the last repeating; a
// path with nothing queued stalls) or the real HTTP stack; and a small master data:
//
// chapter 1 (character 10, "第一章") has sub-chapter 11 with stories 1 (free, then 2), 2 (a
// ticket, talk group 10, then 3) and, merged in from sub-chapter 12, story 3 (a ticket, the
// route's end). Chapter 2 (character 99, who has no row) has sub-chapter 21 with story 101
// (a ticket). Every story's scenario is one paragraph.
class HomeWorld {
public:
    enum class Transport { Scripted, Curl };

    explicit HomeWorld(Transport transport = Transport::Scripted, std::map<std::string, std::string> settings = {});
    ~HomeWorld();
    HomeWorld(const HomeWorld&) = delete;
    HomeWorld& operator=(const HomeWorld&) = delete;

    static std::vector<uint8_t> MasterDataFile();

    // Against a real server, each frame also gives it a moment of real time.
    void Frame();
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200);

    // Loads the title scene; its activator starts the client on the title screen.
    void Start();
    std::shared_ptr<Application> App() const { return Application::Instance(); }
    std::string CurrentScreen() const;
    // The page of the common root on screen, as T; null when another is.
    template <class T> std::shared_ptr<T> Page() const
    {
        auto root = App() ? std::dynamic_pointer_cast<CommonRootPresenter>(App()->CurrentPresenter()) : nullptr;
        return root ? std::dynamic_pointer_cast<T>(root->CurrentPage()) : nullptr;
    }
    // Runs frames until the title has finished its launch sequence and answers to input.
    bool UntilTitleReady();
    bool Idle() const;

    // The message dialog on top, if any: its title and body.
    struct Dialog {
        std::string title;
        std::string body;
    };
    std::optional<Dialog> OpenDialog() const;
    // Waits for a message dialog and presses OK (or its close button); what it said.
    Dialog AnswerDialog(bool ok = true);

    template <class T> void Answer(const std::string& path, const T& response)
    {
        _replies[path].push_back(
            engine::net::FakeWebTransport::Reply::Bytes(200, engine::serial::Serializer::Serialize(response)));
    }
    int CountSentTo(const std::string& path) const;
    // Answers the launch: an auth token, the title with these stories.
    void AnswerLaunch(std::vector<UserStory> stories, int32_t tickets = 3);
    static User Player(int32_t tickets);
    static UserTicketResponse Offer(int32_t remainingShares = 3, int32_t remainingAds = 3);

    // The names of the calls of the launch sequence, in the order the services saw them.
    std::vector<std::string> callLog;

    ServerTestSettings settings;
    TempFolder folder;
    engine::FrameLoop loop;
    engine::InputSimulator input {loop};
    std::shared_ptr<engine::TemplateRegistry> templates = std::make_shared<engine::TemplateRegistry>();
    std::shared_ptr<engine::MemoryAssetProvider> assets = std::make_shared<engine::MemoryAssetProvider>();
    std::shared_ptr<engine::MemoryPreferenceStore> preferences = std::make_shared<engine::MemoryPreferenceStore>();
    std::shared_ptr<RecordedSounds> sounds = std::make_shared<RecordedSounds>();
    std::shared_ptr<engine::net::FakeWebTransport> fake = std::make_shared<engine::net::FakeWebTransport>();
    std::shared_ptr<engine::MemoryDeviceInfo> device = std::make_shared<engine::MemoryDeviceInfo>();
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::shared_ptr<engine::RecordingLocalNotifications> notifications
        = std::make_shared<engine::RecordingLocalNotifications>();
    std::shared_ptr<engine::RecordingShareSheet> shares = std::make_shared<engine::RecordingShareSheet>();
    std::shared_ptr<engine::AttributionService> attribution;
    std::shared_ptr<engine::CrashReporter> crashes;
    std::shared_ptr<engine::RecordingGameService> cloud = std::make_shared<engine::RecordingGameService>();
    std::shared_ptr<engine::LocalRewardedAdService> advertisements = std::make_shared<engine::LocalRewardedAdService>();
    std::shared_ptr<RecordedStoryPlayer> player = std::make_shared<RecordedStoryPlayer>();
    MasterManager::ScopedInstance master;
    PushNotificationManager::ScopedInstance push;

private:
    bool _realTime = false;
    std::map<std::string, std::deque<engine::net::FakeWebTransport::Reply>> _replies;
    std::vector<std::function<void()>> _restore;
};

} // namespace ostrel::testing
