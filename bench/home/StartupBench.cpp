// From the client's start to an interactive title screen against the stand-in server on loopback,
// at sixty frames a second of wall time: the frames and milliseconds it takes, beside the frames
// the launch itself waits (the same start with every answer ready at once) and the time the
// server needs for the same two requests, asked by a bare HTTP client.

#include "HomeWorld.h"

#include "savedata/SaveData.h"

#include "DevServerProcess.h"
#include "WireClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace ostrel::testing {
namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    int64_t frames = 0;
    double milliseconds = 0.0;
};

bool Ready(HomeWorld& world)
{
    return world.CurrentScreen() == "TitlePresenter" && world.Idle() && SaveData::Instance();
}

// Frames paced at 60 a second of wall time, as a device shows them.
Run StartTitle(HomeWorld& world, bool paced)
{
    const auto start = Clock::now();
    const int64_t first = world.loop.GetTime().FrameCount();
    world.Start();
    auto next = start;
    while (!Ready(world) && world.loop.GetTime().FrameCount() - first < 60 * 60) {
        world.loop.RunFrame(kFrame);
        if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    return {world.loop.GetTime().FrameCount() - first,
        std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

std::filesystem::path WriteMaster(const std::filesystem::path& folder)
{
    auto bytes = HomeWorld::MasterDataFile();
    std::ofstream(folder / "master.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return folder / "master.bin";
}

void Report(benchmark::State& state, const Run& run)
{
    state.counters["frames"] = double(run.frames);
    state.counters["ms"] = run.milliseconds;
}

void TitleAgainstTheStandInServer(benchmark::State& state)
{
    for (auto _ : state) {
        TempFolder folder;
        DevServerProcess server(WriteMaster(folder.Path()), folder.Path() / "game.db");
        HomeWorld world(HomeWorld::Transport::Curl, {{"ApiBaseUrl", server.BaseUrl()}});
        Report(state, StartTitle(world, true));
    }
}

void TitleWithEveryAnswerReady(benchmark::State& state)
{
    for (auto _ : state) {
        HomeWorld world;
        world.AnswerLaunch({{15, 1, "unlock"}});
        Report(state, StartTitle(world, true));
    }
}

void ServerAloneAnswersTheLaunchRequests(benchmark::State& state)
{
    for (auto _ : state) {
        TempFolder folder;
        DevServerProcess server(WriteMaster(folder.Path()), folder.Path() / "game.db");
        WireClient client(server.Port());
        const auto start = Clock::now();
        WireClient::Answer auth
            = client.Call("POST", "/auth_token", {{"client_id", "0f8fad5b-d9cb-469f-a165-70867728950e"}});
        client.token = auth.Find(*auth.Find("auth_token"), "id")->as<std::string>();
        client.Call("GET", "/title");
        state.counters["ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
}

BENCHMARK(TitleAgainstTheStandInServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TitleWithEveryAnswerReady)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ServerAloneAnswersTheLaunchRequests)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ostrel::testing

BENCHMARK_MAIN();
