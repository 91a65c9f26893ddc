#pragma once

#include "ServerTestSettings.h"
#include "framework/FrameworkWorld.h"
#include "framework/StandInScreens.h"

#include "server/ServerCommunicator.h"
#include "server/TokenLoader.h"

#include "engine/net/FakeWebTransport.h"
#include "engine/serial/Formatters.h"
#include "engine/serial/Serializer.h"
#include "engine/services/MemoryDeviceInfo.h"
#include "engine/services/UrlOpener.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::testing {

// The framework's world on the stand-in title screen, with the HTTP layer set up, fresh tokens
// and settings, and a ServerCommunicator installed as the Server. On the scripted transport
// replies are scripted by path, and a path with nothing scripted stalls; on libcurl requests
// go where the settings say.
class ServerWorld {
public:
    using Reply = engine::net::FakeWebTransport::Reply;
    enum class Transport { Scripted, Curl };

    explicit ServerWorld(Transport transport = Transport::Scripted, std::map<std::string, std::string> settings = {});
    ~ServerWorld();

    // Queues an answer to the next request of a path. A request that finds no answer left fails
    // the test, unless its path was given an answer that repeats (which ends the queue).
    template <class T> void Answer(const std::string& path, const T& response) { AnswerWith(path, Wire(response)); }
    void AnswerWith(const std::string& path, Reply reply);
    template <class T> void AnswerAlways(const std::string& path, const T& response)
    {
        AnswerAlwaysWith(path, Wire(response));
    }
    void AnswerAlwaysWith(const std::string& path, Reply reply);
    // The requests sent to a path, oldest first.
    std::vector<engine::net::FakeWebTransport::SentRequest> SentTo(const std::string& path) const;
    int CountSentTo(const std::string& path) const { return static_cast<int>(SentTo(path).size()); }

    // The message dialog on top of the modal stack, if one is open (after its opening).
    struct Dialog {
        std::string title;
        std::string body;
        bool operator==(const Dialog&) const = default;
    };
    std::optional<Dialog> OpenDialog();
    // Waits for a message dialog, answers it with OK and returns what it said.
    Dialog AnswerDialog(int limit = 600);
    int LoadingDialogs() const;

    template <class T> T Await(engine::Task<T>& task, int limit = 600)
    {
        world.FramesUntil([&] { return task.IsCompleted(); }, limit);
        return task.GetResult();
    }

    ServerCommunicator& Server() { return *server; }

    ServerTestSettings settings;
    FrameworkWorld world;
    std::shared_ptr<engine::net::FakeWebTransport> fake = std::make_shared<engine::net::FakeWebTransport>();
    std::shared_ptr<engine::MemoryDeviceInfo> device = std::make_shared<engine::MemoryDeviceInfo>();
    std::shared_ptr<engine::RecordingUrlOpener> urls = std::make_shared<engine::RecordingUrlOpener>();
    std::shared_ptr<ServerCommunicator> server = std::make_shared<ServerCommunicator>();

private:
    struct Scripted {
        Reply reply;
        bool repeats = false;
    };

    template <class T> static Reply Wire(const T& response)
    {
        return Reply::Bytes(200, engine::serial::Serializer::Serialize(response));
    }
    std::optional<Reply> NextReply(const engine::net::FakeWebTransport::SentRequest& sent);

    std::map<std::string, std::deque<Scripted>> _replies;
    std::shared_ptr<engine::DeviceInfo> _previousDevice;
    std::shared_ptr<engine::UrlOpener> _previousUrls;
};

// The path of a sent URL, without scheme, host and query.
std::string PathOf(const std::string& url);

} // namespace ostrel::testing
