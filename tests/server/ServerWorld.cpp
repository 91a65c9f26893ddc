/*
 * Builds the surroundings of a server test: replaced device info and URL opener, cleared tokens, a
 * scripted transport and an app on its title screen. Replies are queued by path, and the fake
 * transport calls NextReply for each request it is given. The remaining methods read back the sent
 * requests and watch or answer the app's modal dialogs.
 */
#include "ServerWorld.h"

#include "framework/LoadingPresenter.h"
#include "framework/MessageDialogPresenter.h"

#include "engine/net/WebRequestSystem.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace ostrel::testing {

std::string PathOf(const std::string& url)
{
    size_t scheme = url.find("://");
    size_t start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (start == std::string::npos)
        return "/";
    return url.substr(start, url.find('?', start) - start);
}

ServerWorld::ServerWorld(Transport transport, std::map<std::string, std::string> overrides) : settings(overrides)
{
    _previousDevice = engine::DeviceInfo::Install(device);
    _previousUrls = engine::UrlOpener::Install(urls);
    TokenLoader::Instance() = TokenLoader();
    Connection::ClearDestination();
    // Has to happen before StartOnTitle, so that no request can reach another transport.
    if (transport == Transport::Scripted)
        world.loop.Service<engine::net::WebRequestSystem>().SetTransport(fake);
    fake->SetResponder([this](const auto& sent) { return NextReply(sent); });
    world.StartOnTitle();
    Connection::Setup();
    world.App()->SetServer(server);
}

ServerWorld::~ServerWorld()
{
    TokenLoader::Instance() = TokenLoader();
    Connection::ClearDestination();
    engine::UrlOpener::Install(_previousUrls);
    engine::DeviceInfo::Install(_previousDevice);
}

void ServerWorld::AnswerWith(const std::string& path, Reply reply)
{
    _replies[path].push_back({std::move(reply), false});
}

// A repeating reply never leaves the front, so replies queued behind it on the same path are not
// reached.
void ServerWorld::AnswerAlwaysWith(const std::string& path, Reply reply)
{
    _replies[path].push_back({std::move(reply), true});
}

std::optional<ServerWorld::Reply> ServerWorld::NextReply(const engine::net::FakeWebTransport::SentRequest& sent)
{
    std::deque<Scripted>& queue = _replies[PathOf(sent.url)];
    if (queue.empty()) {
        // Left waiting: the failure names the request instead of a time-out far from it.
        ADD_FAILURE() << "no answer left for " << sent.method << " " << PathOf(sent.url) << " (request " << sent.id
                      << ")";
        return std::nullopt;
    }
    // Copied, not moved, because a repeating entry is needed again.
    Reply reply = queue.front().reply;
    if (!queue.front().repeats)
        queue.pop_front();
    return reply;
}

std::vector<engine::net::FakeWebTransport::SentRequest> ServerWorld::SentTo(const std::string& path) const
{
    std::vector<engine::net::FakeWebTransport::SentRequest> sent;
    for (const auto& request : fake->Sent())
        if (PathOf(request.url) == path)
            sent.push_back(request);
    return sent;
}

std::optional<ServerWorld::Dialog> ServerWorld::OpenDialog()
{
    // Only the topmost modal counts; a message dialog beneath another modal is not reported.
    const auto& modals = world.App()->ModalPresenters();
    if (modals.empty() || !dynamic_cast<MessageDialogPresenter*>(modals.back().get()))
        return std::nullopt;
    auto text = [&](const char* part) {
        engine::Node* node = world.input.Find(std::string("MessageDialogView/WindowCanvas/Window/") + part);
        return node ? node->GetComponent<engine::Text>()->GetText() : std::string("<missing>");
    };
    return Dialog {text("Title"), text("Body")};
}

ServerWorld::Dialog ServerWorld::AnswerDialog(int limit)
{
    std::optional<Dialog> shown;
    // Assigning inside the condition keeps the texts read while the dialog was open.
    world.FramesUntil([&] { return (shown = OpenDialog()).has_value(); }, limit);
    if (!shown)
        return {"<none>", "<none>"};
    // Past the opening animation, so that the tap counts.
    world.Frames(15);
    world.input.Tap("MessageDialogView/WindowCanvas/Window/Buttons/OkButtonCell/OkButton");
    world.FramesUntil([&] { return !OpenDialog(); }, limit);
    return *shown;
}

// Searches the whole stack, since several loading dialogs can be open at once.
int ServerWorld::LoadingDialogs() const
{
    int count = 0;
    for (const auto& modal : world.App()->ModalPresenters())
        if (dynamic_cast<LoadingPresenter*>(modal.get()))
            ++count;
    return count;
}

} // namespace ostrel::testing
