#pragma once

#include "FaultInjector.h"
#include "GameState.h"

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

// The HTTP side of the stand-in server, on 127.0.0.1 only: checks that every request has the
// client's wire form (default parameters, query or form body, the Accept header), hands it to
// the game and answers with HTTP 200 and a MessagePack map; serves the master-data file; and
// takes fault injections on /admin/ from this machine.
class DevServer {
public:
    static constexpr const char* MasterDataPathPrefix = "/internal/tamber/ostrel/master_data_";

    DevServer(GameState& game, std::vector<uint8_t> masterFile);

    // 0 picks a free port; returns the port bound.
    int Bind(int port);
    // Serves until Stop; safe to call Stop from another thread.
    void Serve();
    void Stop() { _http.stop(); }

private:
    void HandleGame(const httplib::Request& request, httplib::Response& response);
    void HandleAdmin(const httplib::Request& request, httplib::Response& response);
    void HandleMasterData(const httplib::Request& request, httplib::Response& response);
    void Route(const httplib::Request& request, httplib::Response& response);
    double Now() const;

    GameState& _game;
    std::vector<uint8_t> _masterFile;
    FaultInjector _faults;
    std::atomic<double> _clockOffset {0.0};
    httplib::Server _http;
};

} // namespace devserver
