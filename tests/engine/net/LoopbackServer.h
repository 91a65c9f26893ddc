#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine::net::testing {

// An HTTP (or HTTPS) server on 127.0.0.1 and a free port, serving from its own thread for
// the life of the object.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : _server(std::move(server))
    {
        // One request per connection, so that stopping never waits for an idle keep-alive.
        _server->set_keep_alive_max_count(1);
    }
    ~LoopbackServer() { Stop(); }

    httplib::Server& Routes() { return *_server; }

    void Start()
    {
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0)
            throw std::runtime_error("the loopback server could not bind a port");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Stop()
    {
        if (_thread.joinable()) {
            _server->stop();
            _thread.join();
        }
    }

    int Port() const { return _port; }
    std::string Url(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};

} // namespace engine::net::testing
