/*
 * Runs HTTP connections over a scripted transport, one frame at a time. A connection sends its
 * request as soon as Connect is called, and the scheduler, which the loop runs each frame,
 * completes it and resumes the code awaiting it. The tests therefore follow one pattern: script
 * the reply, start the task, run a frame, take the result. They cover the plain and the pooled way
 * of receiving, cancelling, refusals, and what becomes of awaiting code when the scheduler goes
 * away.
 */
#include "HttpTestLoop.h"

#include "http/VantorHttpConnection.h"

#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ostrel {
namespace {

using Reply = engine::net::FakeWebTransport::Reply;

// Gives a complete GET request for a test to change in the fields it cares about; parameters,
// headers and body stay unset.
VantorRequestParams Params(std::string path = "/title", std::string method = VantorHttpConnection::Method::Get)
{
    VantorRequestParams params;
    params.method = std::move(method);
    params.protocol = "https";
    params.host = "api.example.test";
    params.path = std::move(path);
    params.timeoutSec = 180;
    return params;
}

std::string BodyText(const VantorResponse& response)
{
    if (!response.body)
        return "<none>";
    auto bytes = response.body->AsArraySegment();
    return {bytes.begin(), bytes.end()};
}

// Taking the shared pointer by value keeps the connection alive in the coroutine's frame while it
// waits. The coroutine runs at once up to its first wait, so the request has been sent by the time
// this returns.
engine::Task<VantorResponse> Await(std::shared_ptr<VantorHttpConnection> connection)
{
    co_return co_await connection->Connect();
}

class VantorHttpConnectionTest : public ::testing::Test {
protected:
    testing::HttpTestLoop _http;
};

TEST_F(VantorHttpConnectionTest, SendsTheParametersAsOneEngineRequest)
{
    auto params = Params("/user_stories/", VantorHttpConnection::Method::Post);
    params.parameters = VantorKeyValueList {{"a", "1"}};
    params.headers = VantorKeyValueList {{"Accept", "application/x-msgpack"}, {"Authorization", "Token t"}};
    params.body = std::vector<uint8_t> {'x', '=', '1'};
    auto connection = _http.client.CreateConnection(params);
    EXPECT_TRUE(_http.fake->Sent().empty()) << "nothing is sent before Connect";
    auto task = Await(connection);
    const auto& sent = _http.fake->Last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "https://api.example.test/user_stories/?a=1");
    EXPECT_EQ(sent.headers, *params.headers);
    EXPECT_EQ(sent.BodyText(), "x=1");
    EXPECT_EQ(sent.timeoutSeconds, 180);
}

// One scripted reply and the response expected from it, the same whether the body is pooled or
// not.
struct ResultCase {
    const char* name;
    Reply reply;
    VantorConnectionErrorType errorType;
    int64_t httpStatus;
    const char* error;
    const char* body;
};

void PrintTo(const ResultCase& row, std::ostream* out)
{
    *out << row.name;
}

class VantorResultTest : public VantorHttpConnectionTest, public ::testing::WithParamInterface<ResultCase> {
protected:
    // Runs one row from request to response. Besides the row's values it checks that the result
    // arrives within one frame, that the body is no longer retained, and that the scheduler has
    // let go of the connection.
    void Check(bool pooled)
    {
        const ResultCase& row = GetParam();
        Reply reply = row.reply;
        // Cuts the body into pieces so that appending is tested too: "payload" arrives as 3, 3 and
        // 1 bytes.
        reply.chunkSize = 3;
        _http.fake->SetResponder([&](const auto&) { return reply; });
        auto connection = _http.client.CreateConnection(Params());
        connection->SetBufferReuse(pooled);
        auto task = Await(connection);
        // The reply is already scripted, yet completion has to wait for the frame.
        EXPECT_FALSE(task.IsCompleted());
        _http.RunFrames(1);
        ASSERT_TRUE(task.IsCompleted()) << "resumed in the frame the request finished";
        VantorResponse response = task.GetResult();
        EXPECT_EQ(response.errorType, row.errorType);
        EXPECT_EQ(response.httpStatus, row.httpStatus);
        EXPECT_EQ(response.error, row.error);
        EXPECT_EQ(BodyText(response), row.body);
        EXPECT_EQ(response.IsSuccess(), row.errorType == VantorConnectionErrorType::None);
        if (response.body) {
            // With a count of 0 the pool may hand this buffer out again, so a pooled body must be
            // read before the next download starts.
            EXPECT_EQ(response.body->RetainCount(), 0) << "nobody holds the body after GetResult";
            EXPECT_EQ(response.body->Shared(), pooled);
        }
        EXPECT_EQ(_http.scheduler->PendingCount(), 0u);
    }
};

TEST_P(VantorResultTest, OnThePlainPath)
{
    Check(false);
}

TEST_P(VantorResultTest, OnThePooledPath)
{
    Check(true);
}

// An HTTP error still carries its status and body, whereas a network error has status 0 and no
// body. An empty 200 gives a body without bytes, not a null one.
INSTANTIATE_TEST_SUITE_P(Results, VantorResultTest,
    ::testing::Values(
        ResultCase {"Ok", Reply::Text(200, "payload"), VantorConnectionErrorType::None, 200, "", "payload"},
        ResultCase {"EmptyBody", Reply::Text(200, ""), VantorConnectionErrorType::None, 200, "", ""},
        ResultCase {"NotFound", Reply::Text(404, "missing"), VantorConnectionErrorType::HttpError, 404, "HTTP/1.1 404",
            "missing"},
        ResultCase {"Network", Reply::NetworkError("Cannot resolve destination host"),
            VantorConnectionErrorType::NetworkError, 0, "Cannot resolve destination host", "<none>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VantorHttpConnectionTest, APooledEmptyBodyIsAnEmpty8192ByteBuffer)
{
    _http.fake->SetResponder([](const auto&) { return Reply::Text(200, ""); });
    auto connection = _http.client.CreateConnection(Params());
    connection->SetBufferReuse(true);
    auto task = Await(connection);
    _http.RunFrames(1);
    VantorResponse response = task.GetResult();
    ASSERT_TRUE(response.body);
    EXPECT_EQ(response.body->Capacity(), 8192u);
    EXPECT_EQ(response.body->ContentLength(), 0u);
}

TEST_F(VantorHttpConnectionTest, AWarmPoolReceivesWithoutNewBuffers)
{
    // 20000 bytes come in chunks of 8192, 8192 and 3616, and need a body buffer of 32768, the next
    // power of two.
    std::vector<uint8_t> big(20000, 5);
    _http.fake->SetResponder([&](const auto&) {
        Reply reply = Reply::Bytes(200, big);
        reply.chunkSize = 8192;
        reply.announcedLength = std::nullopt;
        return reply;
    });
    auto manager = _http.client.DownloadBufferManager();
    // Each round drops its task and response before the next begins, so the next can take the same
    // buffers. Were they not given back, the counts after the loop would grow with the rounds.
    for (int round = 0; round < 3; ++round) {
        auto connection = _http.client.CreateConnection(Params());
        connection->SetBufferReuse(true);
        auto task = Await(connection);
        _http.RunFrames(1);
        VantorResponse response = task.GetResult();
        ASSERT_TRUE(response.body);
        EXPECT_EQ(response.body->ContentLength(), big.size());
        EXPECT_EQ(response.body->Capacity(), 32768u);
    }
    EXPECT_EQ(manager->TemporalBufferCount(), 1u);
    EXPECT_EQ(manager->BodyBuffers().size(), 1u) << "announced up front: one buffer, reused";
}

TEST_F(VantorHttpConnectionTest, APooledBodyAnnouncedOverTheLimitFailsWithoutABuffer)
{
    engine::net::WebRequestSystem::Current().SetMaxBodyBytes(1000);
    _http.fake->SetResponder([](const auto&) {
        Reply reply = Reply::Text(200, "tiny");
        // Only the announced length is over the limit, as the body itself has four bytes. The
        // failure must therefore come from the announcement, before a buffer of that size is asked
        // for.
        reply.announcedLength = uint64_t {1} << 40;
        return reply;
    });
    auto connection = _http.client.CreateConnection(Params());
    connection->SetBufferReuse(true);
    auto task = Await(connection);
    _http.RunFrames(1);
    VantorResponse response = task.GetResult();
    EXPECT_EQ(response.errorType, VantorConnectionErrorType::NetworkError);
    EXPECT_EQ(response.error, "Response body exceeds the limit of 1000 bytes");
    EXPECT_TRUE(_http.client.DownloadBufferManager()->BodyBuffers().empty());
    // Trimming drops only what is not in use, so a count of 0 afterwards shows that the failed
    // download gave its receive area back.
    _http.client.ReleaseUnusedBuffers();
    EXPECT_EQ(_http.client.DownloadBufferManager()->TemporalBufferCount(), 0u)
        << "the receive area of a failed download is free again";
}

TEST_F(VantorHttpConnectionTest, ConnectIsOnceEvenAfterTheResultWasTaken)
{
    _http.fake->SetResponder([](const auto&) { return Reply::Text(200, "x"); });
    auto connection = _http.client.CreateConnection(Params());
    EXPECT_THROW(
        {
            try {
                connection->GetAwaiter();
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), "Cannot await before 'Connect'");
                // Thrown on so that EXPECT_THROW sees it; the inner catch is only there to compare
                // the message.
                throw;
            }
        },
        std::logic_error);
    auto task = Await(connection);
    _http.RunFrames(1);
    // Takes the result first, to show that a finished connection does not become ready for another
    // Connect.
    task.GetResult();
    try {
        connection->Connect();
        ADD_FAILURE() << "a second Connect was accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "'Connect' can be called only once.");
    }
    EXPECT_EQ(_http.fake->Sent().size(), 1u);
}

TEST_F(VantorHttpConnectionTest, ACancelledConnectionCompletesAtTheNextPassWithoutStatusOrBody)
{
    auto connection = _http.client.CreateConnection(Params());
    auto task = Await(connection);
    // Cancel only marks the connection. The abort and the resuming both happen in the scheduler's
    // next pass, so the caller is not resumed from inside its own call to Cancel.
    connection->Cancel();
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(_http.fake->RemovedUnanswered(), 0) << "the abort waits for the scheduler";
    _http.RunFrames(1);
    ASSERT_TRUE(task.IsCompleted());
    VantorResponse response = task.GetResult();
    EXPECT_EQ(response.errorType, VantorConnectionErrorType::UserCanceled);
    EXPECT_EQ(response.httpStatus, 0);
    EXPECT_EQ(response.body, nullptr);
    EXPECT_EQ(_http.fake->RemovedUnanswered(), 1);
}

TEST_F(VantorHttpConnectionTest, ARequestTheEngineRefusesIsANetworkErrorNotAnException)
{
    auto params = Params();
    // The engine refuses a header value that holds a line break. The connection turns this into a
    // finished response, so the awaiting code needs no catch and no frame has to run.
    params.headers = VantorKeyValueList {{"Authorization", "Token a\r\nX-Admin: 1"}};
    auto connection = _http.client.CreateConnection(params);
    auto task = Await(connection);
    ASSERT_TRUE(task.IsCompleted());
    VantorResponse response = task.GetResult();
    EXPECT_EQ(response.errorType, VantorConnectionErrorType::NetworkError);
    EXPECT_TRUE(_http.fake->Sent().empty());
}

// The client, second and trace are held by reference across both waits, so they must outlive the
// task; first is held by value.
engine::Task<void> SendAfter(std::shared_ptr<VantorHttpConnection> first, VantorHttpClient& client,
    std::shared_ptr<VantorHttpConnection>& second, std::vector<std::string>& trace)
{
    co_await first->Connect();
    trace.push_back("first");
    second = client.CreateConnection(Params("/second"));
    co_await second->Connect();
    trace.push_back("second");
}

TEST_F(VantorHttpConnectionTest, AConnectionSentFromResumedCodeIsNotLost)
{
    _http.fake->SetResponder([](const auto&) { return Reply::Text(200, "x"); });
    std::vector<std::string> trace;
    std::shared_ptr<VantorHttpConnection> second;
    auto task = SendAfter(_http.client.CreateConnection(Params()), _http.client, second, trace);
    // The first connection's code resumes inside the scheduler's pass and adds the second during
    // it. The second must be kept for the next pass, which is why one is still pending after this
    // frame.
    _http.RunFrames(1);
    EXPECT_EQ(trace, std::vector<std::string> {"first"});
    EXPECT_EQ(_http.scheduler->PendingCount(), 1u);
    _http.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string> {"first", "second"}));
    EXPECT_TRUE(task.IsCompleted());
}

// Lives in a coroutine's frame and reports when that frame is destroyed, even if the code after
// the wait never ran.
struct Sentinel {
    bool& destroyed;
    ~Sentinel() { destroyed = true; }
};

engine::Task<void> AwaitForever(std::shared_ptr<VantorHttpConnection> connection, bool& destroyed, bool& resumed)
{
    Sentinel sentinel {destroyed};
    co_await connection->Connect();
    resumed = true;
}

TEST(VantorSchedulerTest, ASchedulerThatGoesAbandonsTheCodeAwaitingIt)
{
    testing::HttpTestLoop http;
    bool destroyed = false;
    bool resumed = false;
    {
        auto task = AwaitForever(http.client.CreateConnection(Params()), destroyed, resumed);
        // Gives up the task while its coroutine is still waiting, so dropping the handle does not
        // end it; from here the scheduler decides its fate.
        task.Forget();
    }
    http.RunFrames(1);
    EXPECT_FALSE(destroyed);
    // The client and the test loop both hold the scheduler, and it goes only when the two have let
    // go. No frame may run after that, because the loop's step still calls through the emptied
    // pointer.
    http.client.SetConnectionScheduler(nullptr);
    http.scheduler.reset();
    EXPECT_TRUE(destroyed) << "the awaiting frame and its locals are gone";
    EXPECT_FALSE(resumed);
}

TEST_F(VantorHttpConnectionTest, NeverLogsAQueryString)
{
    engine::LogCapture capture(engine::LogLevel::Debug);
    engine::Log::SetLevel(engine::LogLevel::Debug);
    // Answers one path with 200 and the other with 500, so that the messages for success and for
    // failure are both captured.
    _http.fake->SetResponder([](const auto& sent) {
        return sent.url.find("fail") != std::string::npos ? Reply::Text(500, "") : Reply::Text(200, "");
    });
    for (const char* path : {"/ok", "/fail"}) {
        auto params = Params(path);
        params.parameters = VantorKeyValueList {{"client_id", "secret-client-id"}};
        auto task = Await(_http.client.CreateConnection(params));
        _http.RunFrames(1);
        task.GetResult();
    }
    auto messages = capture.Messages();
    // Without this the loop below would pass on an empty capture and prove nothing.
    EXPECT_FALSE(messages.empty());
    for (const auto& message : messages) {
        EXPECT_EQ(message.find("secret-client-id"), std::string::npos) << message;
        EXPECT_EQ(message.find('?'), std::string::npos) << message;
    }
}

} // namespace
} // namespace ostrel
