/*
 * Drives WebRequest through libcurl against servers on the loopback address and checks results,
 * error texts and the bytes sent. A test sends a request and then runs frames of its own FrameLoop
 * until the request is done, while the server answers from another thread. RawCapture records the
 * exact request bytes where their form matters; LoopbackServer provides real HTTP or HTTPS
 * behaviour elsewhere. Routes are registered before the server starts, and data shared with a
 * server thread is read after a join or guarded by a mutex.
 */
#include "LoopbackServer.h"

#include "engine/net/CurlTransport.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestSystem.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace engine::net {
namespace {

using namespace std::chrono_literals;
constexpr float Step = 1.0f / 60.0f;

// Runs frames, with the machine's time passing, until the request is done.
void RunUntilDone(FrameLoop& loop, const WebRequest& request, std::chrono::seconds limit = 20s)
{
    // Running out of time is not reported here; the caller notices because its checks on the
    // result fail. The steady clock keeps the limit independent of changes to the system time.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!request.IsDone() && std::chrono::steady_clock::now() < end) {
        // The loop is told that a sixtieth of a second passed although only about a millisecond
        // did, so frame time and real time differ in these tests.
        loop.RunFrame(Step);
        std::this_thread::sleep_for(1ms);
    }
}

// One connection's request bytes, read by a plain socket, answered with fixed bytes: what
// libcurl puts on the wire, seen by something that is not an HTTP library.
class RawCapture {
public:
    explicit RawCapture(std::string answer) : _answer(std::move(answer))
    {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which asks the system for a free one; getsockname below reads back the
        // port it chose.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(_listener, 1) != 0)
            throw std::runtime_error("no loopback socket");
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last, when the socket is already listening. A client can therefore connect at
        // once, even before the thread reaches accept.
        _thread = std::thread([this] { Serve(); });
    }
    // Shutting down the listener wakes an accept that no client ever reached, so the join cannot
    // wait on it forever. The descriptor is closed only after the thread has stopped using it.
    ~RawCapture()
    {
        ::shutdown(_listener, SHUT_RDWR);
        _thread.join();
        ::close(_listener);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    // Joining first makes _received complete and free of races, but it blocks until a client has
    // been served. The idle thread put in its place gives the destructor something to join.
    std::string Received()
    {
        _thread.join();
        _thread = std::thread([] {});
        return _received;
    }

private:
    void Serve()
    {
        int connection = ::accept(_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        size_t expected = std::string::npos;
        // The total size is unknown until the header block has arrived, so npos means keep
        // reading. With the blank line at offset 120 and a length of 15, reading stops at 120 + 4
        // + 15 = 139 bytes.
        while (expected == std::string::npos || _received.size() < expected) {
            ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            _received.append(buffer, static_cast<size_t>(count));
            // The whole buffer is searched again after each read, because the blank line may be
            // split between two of them.
            size_t end = _received.find("\r\n\r\n");
            if (end != std::string::npos && expected == std::string::npos) {
                size_t length = 0;
                size_t at = _received.find("Content-Length: ");
                // A match past the header block would be body text and is ignored. Sixteen is the
                // length of the searched text, and stoul stops at the carriage return; without the
                // header the length stays 0.
                if (at != std::string::npos && at < end)
                    length = std::stoul(_received.substr(at + 16));
                expected = end + 4 + length;
            }
        }
        ::send(connection, _answer.data(), _answer.size(), MSG_NOSIGNAL);
        ::close(connection);
    }

    std::string _answer;
    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    std::string _received;
};

class CurlTransportTest : public ::testing::Test {
protected:
    FrameLoop _loop;
};

// One request and what its bytes must show: expectedLines have to match whole header lines, while
// absentPrefixes must not begin any line.
struct WireCase {
    const char* name;
    const char* method;
    std::string body;
    std::vector<std::string> expectedLines;
    std::vector<std::string> absentPrefixes;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of a dump of its
// bytes.
void PrintTo(const WireCase& row, std::ostream* out)
{
    *out << row.name;
}

class CurlWireTest : public CurlTransportTest, public ::testing::WithParamInterface<WireCase> { };

TEST_P(CurlWireTest, PutsTheRequestOnTheWireAsDescribed)
{
    const WireCase& row = GetParam();
    RawCapture capture("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    WebRequest request(row.method, capture.Url("/user_ticket/15?a=1"));
    request.SetRequestHeader("Accept", "application/x-msgpack");
    request.SetRequestHeader("Authorization", "Token abc");
    request.SetRequestHeader("X-Last", "3");
    // An empty body means that no upload body is set at all, which is the case PostWithoutBody is
    // about.
    if (!row.body.empty())
        request.SetUploadBody({row.body.begin(), row.body.end()});
    request.Send();
    RunUntilDone(_loop, request);
    ASSERT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
    EXPECT_EQ(std::string(request.DownloadedBytes().begin(), request.DownloadedBytes().end()), "ok");

    std::string wire = capture.Received();
    std::vector<std::string> lines;
    // Splits at line ends and stops at the empty line, where end equals at. The text
    // "A\r\nB\r\n\r\n" gives A and B, and the body is never split.
    for (size_t at = 0, end; (end = wire.find("\r\n", at)) != std::string::npos && end != at; at = end + 2)
        lines.push_back(wire.substr(at, end - at));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string(row.method) + " /user_ticket/15?a=1 HTTP/1.1");
    // Our headers keep their order among whatever the library adds.
    size_t accept = std::find(lines.begin(), lines.end(), "Accept: application/x-msgpack") - lines.begin();
    size_t authorization = std::find(lines.begin(), lines.end(), "Authorization: Token abc") - lines.begin();
    size_t last = std::find(lines.begin(), lines.end(), "X-Last: 3") - lines.begin();
    EXPECT_LT(accept, authorization);
    EXPECT_LT(authorization, last);
    EXPECT_LT(last, lines.size());
    for (const auto& line : row.expectedLines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << wire;
    for (const auto& prefix : row.absentPrefixes)
        for (const auto& line : lines)
            EXPECT_FALSE(line.starts_with(prefix)) << line;
    // The body has to follow the blank line directly and be the last thing sent; with no body, the
    // request ends at the blank line.
    EXPECT_TRUE(wire.ends_with("\r\n\r\n" + row.body));
}

// The lengths count raw bytes: "a=1&b=%E3%81%82" is 15 because the percent escapes go out as
// written, and "type=share" is 10. A POST without a body still has to announce a length of 0.
INSTANTIATE_TEST_SUITE_P(Methods, CurlWireTest,
    ::testing::Values(
        WireCase {"Get", "GET", "", {}, {"Content-Length", "Content-Type", "Transfer-Encoding", "Expect"}},
        WireCase {"PostWithoutBody", "POST", "", {"Content-Length: 0"}, {"Content-Type", "Transfer-Encoding"}},
        WireCase {"PostRawBody", "POST", "a=1&b=%E3%81%82", {"Content-Length: 15"},
            {"Content-Type", "Transfer-Encoding", "Expect"}},
        WireCase {"PutRawBody", "PUT", "type=share", {"Content-Length: 10"}, {"Content-Type", "Transfer-Encoding"}},
        WireCase {"Delete", "DELETE", "", {}, {"Content-Type", "Transfer-Encoding"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlTransportTest, AStatusOf400AndUpIsAProtocolErrorThatKeepsItsBody)
{
    testing::LoopbackServer server;
    server.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    server.Start();
    WebRequest request("GET", server.Url("http", "/missing"));
    request.Send();
    RunUntilDone(_loop, request);
    EXPECT_EQ(request.Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request.ResponseCode(), 404);
    EXPECT_EQ(request.Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(std::string(request.DownloadedBytes().begin(), request.DownloadedBytes().end()), "not here");
    // Asked for in lower case on purpose, since header names are matched without regard to case.
    EXPECT_EQ(request.GetResponseHeader("content-type"), "text/plain");
}

TEST_F(CurlTransportTest, FollowsRedirectsAndReportsTheFinalUrl)
{
    testing::LoopbackServer server;
    server.Routes().Get("/old", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/new");
        // Set only on the redirect itself, so finding it later would mean that headers of both
        // responses were merged.
        response.set_header("X-From", "old");
    });
    server.Routes().Get("/new",
        [](const httplib::Request&, httplib::Response& response) { response.set_content("moved", "text/plain"); });
    server.Start();
    WebRequest request("GET", server.Url("http", "/old"));
    request.Send();
    RunUntilDone(_loop, request);
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.Url(), server.Url("http", "/new"));
    EXPECT_EQ(request.GetResponseHeader("X-From"), std::nullopt) << "only the final response's headers";
}

TEST_F(CurlTransportTest, AStalledServerHitsTheTimeout)
{
    // These are declared before the server so that they outlive its thread, whose handler uses
    // them by reference.
    std::mutex mutex;
    std::condition_variable release;
    bool released = false;
    testing::LoopbackServer server;
    server.Routes().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        release.wait_for(lock, 30s, [&] { return released; });
        response.set_content("late", "text/plain");
    });
    server.Start();
    WebRequest request("GET", server.Url("http", "/stall"));
    request.SetTimeout(1);
    auto start = std::chrono::steady_clock::now();
    request.Send();
    RunUntilDone(_loop, request);
    // Measured before the handler is released, so the time covers only the request's own waiting.
    auto waited = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard lock(mutex);
        // Changed under the mutex so that the waiting handler cannot miss it. Without the release,
        // stopping the server would have to wait for the handler's 30 seconds.
        released = true;
    }
    release.notify_all();
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request timeout");
    EXPECT_GE(waited, 1s);
    // Well below the 20 seconds of RunUntilDone and the handler's 30, so only the one-second
    // timeout can explain the end.
    EXPECT_LT(waited, 5s);
}

TEST_F(CurlTransportTest, ABodyOverTheLimitFailsWithOrWithoutAnAnnouncedLength)
{
    testing::LoopbackServer server;
    server.Routes().Get("/announced", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(5000, 'x'), "application/octet-stream");
    });
    server.Routes().Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
        // Called repeatedly with the offset reached so far: ten pieces of 500 bytes, then done at
        // 5000. No length is announced, so the limit can only be noticed while receiving, when the
        // third piece brings the total to 1500.
        response.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 5000) {
                sink.done();
                return true;
            }
            std::string piece(500, 'y');
            return sink.write(piece.data(), piece.size());
        });
    });
    server.Routes().Get("/small", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(1000, 'z'), "application/octet-stream");
    });
    server.Start();
    WebRequestSystem::Current().SetMaxBodyBytes(1000);
    for (const char* path : {"/announced", "/chunked"}) {
        WebRequest request("GET", server.Url("http", path));
        request.Send();
        RunUntilDone(_loop, request);
        EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError) << path;
        EXPECT_EQ(request.Error(), "Response body exceeds the limit of 1000 bytes") << path;
        EXPECT_TRUE(request.DownloadedBytes().empty()) << path;
    }
    // Exactly 1000 bytes is still allowed; the limit refuses only what goes beyond it.
    WebRequest small("GET", server.Url("http", "/small"));
    small.Send();
    RunUntilDone(_loop, small);
    EXPECT_EQ(small.Result(), WebRequestResult::Success);
    EXPECT_EQ(small.DownloadedBytes().size(), 1000u);
}

TEST_F(CurlTransportTest, StreamsABodyIntoTheHandlersReceiveArea)
{
    // Records what the transport reports, so the test can compare the announced length, the joined
    // pieces and the completion call.
    class Handler final : public DownloadHandler {
    public:
        explicit Handler(std::vector<uint8_t>& area) : DownloadHandler(area) { }
        bool ReceiveData(const uint8_t* data, size_t length) override
        {
            // No piece may be larger than the area given to the base class. With 256 bytes, a body
            // of 3000 takes at least 12 calls.
            EXPECT_LE(length, ReceiveArea().size());
            received.append(data, data + length);
            return true;
        }
        void ReceiveContentLength(uint64_t length) override { announced = length; }
        void CompleteContent() override { completed = true; }
        std::string received;
        uint64_t announced = 0;
        bool completed = false;
    };
    std::string body;
    // Digits repeat every 10 bytes and 256 is not a multiple of 10, so a full piece lost or
    // repeated would shift the pattern.
    for (int i = 0; i < 3000; ++i)
        body += std::to_string(i % 10);
    testing::LoopbackServer server;
    server.Routes().Get("/body", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "application/octet-stream");
    });
    server.Start();
    std::vector<uint8_t> area(256);
    auto handler = std::make_unique<Handler>(area);
    // Taken before the move, because handler is null once the request owns the object.
    Handler& seen = *handler;
    WebRequest request("GET", server.Url("http", "/body"));
    request.SetDownloadHandler(std::move(handler));
    request.Send();
    RunUntilDone(_loop, request);
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(seen.announced, body.size());
    EXPECT_EQ(seen.received, body);
    EXPECT_TRUE(seen.completed);
}

// A certificate for 127.0.0.1 that nobody vouches for.
struct SelfSigned {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    SelfSigned()
    {
        // The fields are filled in before X509_sign, since the signature covers them and a later
        // change would invalidate it. The certificate is valid for 3600 seconds from now.
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the key signs its own certificate, so no chain
        // leads to a known authority.
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSigned()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

TEST_F(CurlTransportTest, RefusesAPeerItCannotVerify)
{
    // Declared before the server, so the certificate and key are freed only after the server is
    // gone.
    SelfSigned identity;
    testing::LoopbackServer server(std::make_unique<httplib::SSLServer>(identity.certificate, identity.key));
    server.Routes().Get("/title",
        [](const httplib::Request&, httplib::Response& response) { response.set_content("secret", "text/plain"); });
    server.Start();
    WebRequest request("GET", server.Url("https", "/title"));
    request.Send();
    RunUntilDone(_loop, request);
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Unable to complete SSL connection");
    EXPECT_TRUE(request.DownloadedBytes().empty());
}

TEST_F(CurlTransportTest, NamesTheFailureOfAnUnreachableOrUnsupportedAddress)
{
    // A server is started and destroyed to learn a port that was free a moment ago and now has no
    // listener, so connecting to it is refused.
    int port = 0;
    {
        testing::LoopbackServer closed;
        closed.Start();
        port = closed.Port();
    }
    struct Row {
        std::string url;
        const char* error;
    };
    for (const Row& row :
        {Row {"http://127.0.0.1:" + std::to_string(port) + "/", "Cannot connect to destination host"},
            Row {"ftp://127.0.0.1/file", "Unsupported protocol"}, Row {"file:///etc/passwd", "Unsupported protocol"}}) {
        WebRequest request("GET", row.url);
        request.Send();
        RunUntilDone(_loop, request);
        EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError) << row.url;
        EXPECT_EQ(request.Error(), row.error) << row.url;
        // No HTTP response arrived in any of these rows, so the code stays 0.
        EXPECT_EQ(request.ResponseCode(), 0);
    }
}

} // namespace
} // namespace engine::net
