/*
 * Drives requests from Send to their final result against a scripted transport and a virtual
 * clock, so that answers and timeouts fall on chosen frames. A test usually scripts the fake,
 * describes a request, sends it, runs frames of the loop and then reads the result, error and body
 * from the request. The system reached through WebRequestSystem::Current() is shared state: its
 * transport and body limit are set before Send, and its active count shows whether ended requests
 * were let go. The later tests stream a body into a handler and let that handler stop, throw,
 * destroy its request or send another from inside the callback.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Clock.h"
#include "engine/net/FakeWebTransport.h"
#include "engine/net/WebRequestSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::net {
namespace {

// Frame time given to RunFrame. It must not count toward a request timeout by itself: the timeout
// test runs a frame at 1.99 s and still expects no timeout at 2 s, though 1.99 + 1/60 would be
// past it.
constexpr float Step = 1.0f / 60.0f;
using Reply = FakeWebTransport::Reply;

// Copies by iterator range, so zero bytes inside the body are kept and an empty span gives an
// empty string.
std::string Text(std::span<const uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

class WebRequestTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and constructs its members before SetUp, so
    // the loop already exists when the request system is asked for.
    void SetUp() override
    {
        // Install hands back the clock it replaces, which has to be kept for TearDown or later
        // tests would go on running on this virtual clock.
        _previousClock = Clock::Install(_clock);
        WebRequestSystem::Current().SetTransport(_fake);
    }
    // Runs before the members are destroyed, and also after a failed ASSERT, so the earlier clock
    // comes back either way.
    void TearDown() override { Clock::Install(_previousClock); }

    // Runs frames until the request is done; returns how many it took.
    int FramesUntilDone(const WebRequest& request, int limit = 100)
    {
        // The frame runs before the check, so the lowest answer is 1, even for a request that was
        // done before the call.
        for (int frame = 1; frame <= limit; ++frame) {
            _loop.RunFrame(Step);
            if (request.IsDone())
                return frame;
        }
        // The limit turns a request that does not finish into -1, which fails a comparison with a
        // frame count instead of hanging the test.
        return -1;
    }

    std::shared_ptr<VirtualClock> _clock = std::make_shared<VirtualClock>();
    std::shared_ptr<Clock> _previousClock;
    FrameLoop _loop;
    std::shared_ptr<FakeWebTransport> _fake = std::make_shared<FakeWebTransport>();
};

TEST_F(WebRequestTest, SendsWhatWasDescribedWithHeadersInTheirOrder)
{
    WebRequest request("POST", "https://api.example.test/user_stories/");
    request.SetRequestHeader("Accept", "application/x-msgpack");
    request.SetRequestHeader("Authorization", "Token old");
    request.SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    // Differs from the earlier name only in case. Names match without regard to case, and the
    // entry keeps its first spelling and its place between Accept and Content-Type.
    request.SetRequestHeader("authorization", "Token new");
    request.SetUploadBody({'a', '=', '1'});
    request.SetTimeout(180);
    request.Send();

    // Read with no frame run in between: the transport gets the request inside Send, and only the
    // answer waits for a frame.
    const auto& sent = _fake->Last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "https://api.example.test/user_stories/");
    EXPECT_EQ(sent.headers,
        (HeaderList {{"Accept", "application/x-msgpack"}, {"Authorization", "Token new"},
            {"Content-Type", "application/x-www-form-urlencoded"}}))
        << "a repeated name replaces the value in place";
    EXPECT_EQ(sent.BodyText(), "a=1");
    EXPECT_EQ(sent.timeoutSeconds, 180);
}

// A line break in a header value would begin another header line, and one in the method or the URL
// would end the request line early. Such text is refused when it is set or constructed, before
// anything reaches the transport.
TEST_F(WebRequestTest, RefusesWhatWouldChangeTheRequestLine)
{
    WebRequest request("GET", "https://api.example.test/title");
    EXPECT_THROW(request.SetRequestHeader("Authorization", "Token a\r\nX-Injected: 1"), std::invalid_argument);
    // The explicit length of 9 keeps the zero byte and the 'b' behind it. Built from the literal
    // alone, the string would stop after the 7 characters of "Token a", which is a valid value.
    EXPECT_THROW(request.SetRequestHeader("Authorization", std::string("Token a\0b", 9)), std::invalid_argument);
    EXPECT_THROW(request.SetRequestHeader("Bad Name", "v"), std::invalid_argument);
    EXPECT_THROW(request.SetRequestHeader("", "v"), std::invalid_argument);
    // A tab is the control character that a value may hold, so the check can't simply refuse
    // everything below a space.
    EXPECT_NO_THROW(request.SetRequestHeader("X-Tab", "a\tb"));
    // A lower-case method is refused, not converted to upper case.
    EXPECT_THROW(WebRequest("get", "https://a.test/"), std::invalid_argument);
    EXPECT_THROW(WebRequest("GET\r\n", "https://a.test/"), std::invalid_argument);
    // The space alone would end the URL within the request line and let the rest pass for the
    // protocol version.
    EXPECT_THROW(WebRequest("GET", "https://a.test/ HTTP/1.1\r\nHost: b"), std::invalid_argument);
}

TEST_F(WebRequestTest, IsSentOnceAndFixedAfterwards)
{
    WebRequest request("GET", "https://api.example.test/title");
    request.Send();
    EXPECT_THROW(request.Send(), std::logic_error);
    EXPECT_THROW(request.SetRequestHeader("A", "b"), std::logic_error);
    EXPECT_THROW(request.SetTimeout(1), std::logic_error);
    // Shows that the refused second Send did not reach the transport before it threw.
    EXPECT_EQ(_fake->Sent().size(), 1u);
}

// One scripted reply and what the request must report once it has been delivered.
struct OutcomeCase {
    const char* name;
    Reply reply;
    WebRequestResult result;
    int64_t code;
    const char* error;
    const char* body;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of OutcomeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OutcomeCase& row, std::ostream* out)
{
    *out << row.name;
}

// Uses WithParamInterface because the fixture already derives from Test; TestWithParam would bring
// in a second Test base.
class WebRequestOutcomeTest : public WebRequestTest, public ::testing::WithParamInterface<OutcomeCase> { };

TEST_P(WebRequestOutcomeTest, ReportsTheClassCodeErrorAndBody)
{
    const OutcomeCase& row = GetParam();
    // The responder has its reply ready at once, so the one frame counted below is due to the
    // request system and not to any latency of the fake.
    _fake->SetResponder([&](const auto&) { return row.reply; });
    WebRequest request("GET", "https://api.example.test/title");
    request.Send();
    EXPECT_FALSE(request.IsDone()) << "never done inside Send";
    EXPECT_EQ(FramesUntilDone(request), 1) << "the first pump after Send delivers";
    EXPECT_EQ(request.Result(), row.result);
    EXPECT_EQ(request.ResponseCode(), row.code);
    EXPECT_EQ(request.Error(), row.error);
    EXPECT_EQ(Text(request.DownloadedBytes()), row.body);
}

// Takes the reply by value and returns it, so a header can be added within the table's
// initializer, where no statement could do it.
Reply WithHeader(Reply reply, std::string name, std::string value)
{
    reply.headers.emplace_back(std::move(name), std::move(value));
    return reply;
}

// The rows mark the border between success and failure: 304 still succeeds, while 400 is already a
// ProtocolError. A status error has the text "HTTP/1.1 " plus the code and keeps its body; a
// transport failure has code 0, the transport's own text and no body. The row names become test
// names, so they need to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Outcomes, WebRequestOutcomeTest,
    ::testing::Values(OutcomeCase {"Ok", Reply::Text(200, "body"), WebRequestResult::Success, 200, "", "body"},
        OutcomeCase {"NoContent", Reply::Text(204, ""), WebRequestResult::Success, 204, "", ""},
        OutcomeCase {"Redirect304IsNotAnError", Reply::Text(304, ""), WebRequestResult::Success, 304, "", ""},
        OutcomeCase {"NotFoundKeepsItsBody", Reply::Text(404, "missing"), WebRequestResult::ProtocolError, 404,
            "HTTP/1.1 404", "missing"},
        OutcomeCase {"BadRequestIsTheFirstError", Reply::Text(400, "x"), WebRequestResult::ProtocolError, 400,
            "HTTP/1.1 400", "x"},
        OutcomeCase {"ServerError", WithHeader(Reply::Text(500, "oops"), "Retry-After", "1"),
            WebRequestResult::ProtocolError, 500, "HTTP/1.1 500", "oops"},
        OutcomeCase {"NetworkFailure", Reply::NetworkError("Cannot connect to destination host"),
            WebRequestResult::ConnectionError, 0, "Cannot connect to destination host", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequestTest, ReportsResponseHeadersAndTheFinalUrl)
{
    Reply reply = Reply::Text(200, "x");
    reply.headers = {{"Content-Type", "application/x-msgpack"}, {"X-Trace", "1"}, {"x-trace", "2"}};
    reply.finalUrl = "https://cdn.example.test/moved";
    _fake->SetResponder([&](const auto&) { return reply; });
    WebRequest request("GET", "https://api.example.test/title");
    // Until an answer arrives, Url() gives the address the request was made with; afterwards it
    // gives the reply's final one.
    EXPECT_EQ(request.Url(), "https://api.example.test/title");
    request.Send();
    FramesUntilDone(request);
    // Both spellings of the trace header are kept in the list. Only the lookup by name settles on
    // one of them.
    EXPECT_EQ(request.ResponseHeaders().size(), 3u);
    EXPECT_EQ(request.GetResponseHeader("content-type"), "application/x-msgpack");
    EXPECT_EQ(request.GetResponseHeader("X-TRACE"), "1") << "the first of a repeated name";
    EXPECT_EQ(request.GetResponseHeader("Missing"), std::nullopt);
    EXPECT_EQ(request.Url(), "https://cdn.example.test/moved");
}

TEST_F(WebRequestTest, AnAnswerArrivesAtTheScriptedFrame)
{
    // No responder is set, so the request stays in the waiting list until the test answers it by
    // hand.
    _fake->SetLatency(3);
    WebRequest request("GET", "https://api.example.test/title");
    request.Send();
    // An ASSERT, because front() below would be undefined on an empty list.
    ASSERT_EQ(_fake->Waiting().size(), 1u);
    _loop.RunFrame(Step);
    EXPECT_TRUE(_fake->Answer(_fake->Waiting().front(), Reply::Text(200, "late")));
    // The latency counts from Answer, not from Send: one frame has already run, and three more are
    // still needed.
    EXPECT_EQ(FramesUntilDone(request), 3);
    EXPECT_EQ(Text(request.DownloadedBytes()), "late");
}

TEST_F(WebRequestTest, TimesOutOnTheEngineClockWithTheTimeoutText)
{
    WebRequest request("GET", "https://api.example.test/stalled");
    request.SetTimeout(2);
    request.Send();
    // Just short of the limit, so a timeout that rounds down or fires a frame early shows here.
    _clock->Advance(1.99);
    _loop.RunFrame(Step);
    EXPECT_FALSE(request.IsDone());
    // Brings the total to 2.0 s. Reaching the limit is enough; it need not be passed.
    _clock->Advance(0.01);
    _loop.RunFrame(Step);
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request timeout");
    EXPECT_EQ(request.ResponseCode(), 0);
    EXPECT_EQ(_fake->RemovedUnanswered(), 1) << "the exchange is cut off";
    EXPECT_EQ(WebRequestSystem::Current().ActiveCount(), 0u);
}

// The request is sent without a SetTimeout call, so this also fixes the default: no limit, even
// after a million seconds.
TEST_F(WebRequestTest, ZeroTimeoutWaitsForever)
{
    WebRequest request("GET", "https://api.example.test/stalled");
    request.Send();
    _clock->Advance(1e6);
    _loop.RunFrame(Step);
    EXPECT_FALSE(request.IsDone());
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndDestroyingARequestInFlightAbortsIt)
{
    WebRequest request("GET", "https://api.example.test/a");
    request.Send();
    // No frame runs between this and the checks: Abort finishes the request within the call,
    // unlike an answer, which waits for a pump.
    request.Abort();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.Error(), "Request aborted");
    {
        WebRequest dropped("GET", "https://api.example.test/b");
        // The request is still in flight at the closing brace, so its destructor has to take it
        // out of the transport. That makes the second of the two removals counted below.
        dropped.Send();
    }
    EXPECT_EQ(_fake->RemovedUnanswered(), 2);
    EXPECT_EQ(WebRequestSystem::Current().ActiveCount(), 0u);
    _loop.RunFrame(Step);
    request.Abort(); // done already: nothing changes
    EXPECT_EQ(request.Error(), "Request aborted");
}

// Keeps the bytes really sent apart from the length the reply announces, since either of them can
// break the limit.
struct LimitCase {
    const char* name;
    size_t bodyBytes;
    std::optional<uint64_t> announced;
    size_t chunkSize;
    bool fails;
};

void PrintTo(const LimitCase& row, std::ostream* out)
{
    *out << row.name;
}

class WebRequestLimitTest : public WebRequestTest, public ::testing::WithParamInterface<LimitCase> { };

// The limit is inclusive: 100 bytes pass and 101 fail. A failed request holds no partial body,
// even when earlier pieces were within the limit.
TEST_P(WebRequestLimitTest, ABodyOverTheLimitFailsAsAConnectionError)
{
    const LimitCase& row = GetParam();
    // Set before Send, so it is in force for the whole exchange.
    WebRequestSystem::Current().SetMaxBodyBytes(100);
    Reply reply = Reply::Bytes(200, std::vector<uint8_t>(row.bodyBytes, 7));
    reply.announcedLength = row.announced;
    reply.chunkSize = row.chunkSize;
    _fake->SetResponder([&](const auto&) { return reply; });
    WebRequest request("GET", "https://api.example.test/master");
    request.Send();
    FramesUntilDone(request);
    if (row.fails) {
        EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request.Error(), "Response body exceeds the limit of 100 bytes");
        EXPECT_TRUE(request.DownloadedBytes().empty());
    } else {
        EXPECT_EQ(request.Result(), WebRequestResult::Success);
        EXPECT_EQ(request.DownloadedBytes().size(), row.bodyBytes);
    }
}

// The announced 2^40 bytes fail although only 10 are sent, so the header alone is enough. In the
// last row the announced 10 looks harmless, but pieces of 16 add up to 96 after six and 112 after
// seven, so the count of received bytes has to be checked too.
INSTANTIATE_TEST_SUITE_P(Limits, WebRequestLimitTest,
    ::testing::Values(LimitCase {"AtTheLimit", 100, std::nullopt, 0, false},
        LimitCase {"OneOver", 101, std::nullopt, 0, true},
        LimitCase {"AnnouncedOverWithLittleSent", 10, 1ull << 40, 0, true},
        LimitCase {"AnnouncedShortButSentLongInPieces", 150, 10, 16, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebRequestTest, TheDefaultLimitIs64MiB)
{
    EXPECT_EQ(WebRequestSystem::Current().MaxBodyBytes(), 64u * 1024 * 1024);
}

// A ten-byte body passes through a four-byte area in pieces of 4, 4 and 2. The 404 does not stop
// the stream: the handler gets the body and its completion, and the request still ends as a
// ProtocolError.
TEST_F(WebRequestTest, AStreamedBodyArrivesThroughTheReceiveArea)
{
    class Handler final : public DownloadHandler {
    public:
        // Borrows both vectors. They are declared before the request that owns the handler, so
        // they outlive it.
        Handler(std::vector<uint8_t>& area, std::vector<std::string>& log) : DownloadHandler(area), _log(log) { }
        void ReceiveContentLength(uint64_t length) override { _log.push_back("length " + std::to_string(length)); }
        bool ReceiveData(const uint8_t* data, size_t length) override
        {
            // The data lies in the handler's own area, which the next piece overwrites, so
            // whatever is to be kept must be copied before returning.
            EXPECT_EQ(data, ReceiveArea().data());
            _log.push_back("data " + std::string(data, data + length));
            return true;
        }
        void CompleteContent() override { _log.push_back("complete"); }

    private:
        std::vector<std::string>& _log;
    };
    std::vector<uint8_t> area(4);
    std::vector<std::string> log;
    _fake->SetResponder([](const auto&) { return Reply::Text(404, "0123456789"); });
    WebRequest request("GET", "https://api.example.test/a");
    request.SetDownloadHandler(std::make_unique<Handler>(area, log));
    request.Send();
    FramesUntilDone(request);
    EXPECT_EQ(log, (std::vector<std::string> {"length 10", "data 0123", "data 4567", "data 89", "complete"}));
    EXPECT_EQ(request.Result(), WebRequestResult::ProtocolError);
    EXPECT_TRUE(request.DownloadedBytes().empty()) << "a streamed body is not kept";
}

// A handler whose ReceiveData runs a test-supplied action.
class ActingHandler final : public DownloadHandler {
public:
    ActingHandler(std::vector<uint8_t>& area, std::vector<std::string>& log, std::function<bool()> action)
        : DownloadHandler(area), _log(log), _action(std::move(action))
    {
    }
    bool ReceiveData(const uint8_t*, size_t) override
    {
        // Logged before the action runs, so the call is on record even if the action throws or
        // destroys the request. No member is touched once the action has returned.
        _log.push_back("data");
        return _action();
    }
    void CompleteContent() override { _log.push_back("complete"); }

private:
    std::vector<std::string>& _log;
    std::function<bool()> _action;
};

// Four requests are delivered in the same frame, so trouble in one handler must not disturb the
// others. They can share one area because the actions ignore the data.
TEST_F(WebRequestTest, AHandlerMayStopThrowOrDestroyItsRequest)
{
    std::vector<uint8_t> area(4);
    _fake->SetResponder([](const auto&) { return Reply::Text(200, "0123456789"); });

    std::vector<std::string> stopLog;
    WebRequest stopped("GET", "https://api.example.test/stop");
    // Returning false ends the request after its first piece with a fixed error text and no
    // CompleteContent.
    stopped.SetDownloadHandler(std::make_unique<ActingHandler>(area, stopLog, [] { return false; }));
    stopped.Send();

    std::vector<std::string> throwLog;
    WebRequest thrown("GET", "https://api.example.test/throw");
    // The exception must not leave RunFrame; its what() text becomes the error of the request.
    thrown.SetDownloadHandler(std::make_unique<ActingHandler>(
        area, throwLog, []() -> bool { throw std::runtime_error("no room for the body"); }));
    thrown.Send();

    std::vector<std::string> destroyLog;
    auto destroyed = std::make_unique<WebRequest>("GET", "https://api.example.test/destroy");
    // Destroys the request from inside its own callback. Returning true asks for more data, yet
    // neither data nor completion may follow.
    destroyed->SetDownloadHandler(std::make_unique<ActingHandler>(area, destroyLog, [&] {
        destroyed.reset();
        return true;
    }));
    destroyed->Send();

    std::vector<std::string> sendLog;
    std::unique_ptr<WebRequest> followUp;
    WebRequest sender("GET", "https://api.example.test/send");
    sender.SetDownloadHandler(std::make_unique<ActingHandler>(area, sendLog, [&] {
        // The action runs once per piece, three times here. Without this check each later piece
        // would replace the follow-up request with a new one.
        if (!followUp) {
            followUp = std::make_unique<WebRequest>("GET", "https://api.example.test/follow-up");
            followUp->Send();
        }
        return true;
    }));
    sender.Send();

    _loop.RunFrame(Step);
    EXPECT_EQ(stopLog, std::vector<std::string> {"data"});
    EXPECT_EQ(stopped.Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(stopped.Error(), "The download handler stopped the request");
    EXPECT_EQ(throwLog, std::vector<std::string> {"data"});
    EXPECT_EQ(thrown.Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(thrown.Error(), "no room for the body");
    EXPECT_EQ(destroyLog, std::vector<std::string> {"data"}) << "no callback after the request is gone";
    EXPECT_EQ(destroyed, nullptr);
    EXPECT_EQ(sendLog, (std::vector<std::string> {"data", "data", "data", "complete"}));
    ASSERT_NE(followUp, nullptr);
    EXPECT_FALSE(followUp->IsDone()) << "a request sent from a callback waits for the next pump";
    _loop.RunFrame(Step);
    EXPECT_TRUE(followUp->IsDone());
    // Also covers the destroyed request, which can no longer be asked for its own state.
    EXPECT_EQ(WebRequestSystem::Current().ActiveCount(), 0u);
}

// CompleteContent stands for a body that arrived, not for the end of the request. A handler hears
// nothing of a network failure; the error is found on the request.
TEST_F(WebRequestTest, ANetworkFailureDoesNotCompleteAStreamedBody)
{
    std::vector<uint8_t> area(4);
    std::vector<std::string> log;
    _fake->SetResponder([](const auto&) { return Reply::NetworkError("Connection reset"); });
    WebRequest request("GET", "https://api.example.test/a");
    request.SetDownloadHandler(std::make_unique<ActingHandler>(area, log, [] { return true; }));
    request.Send();
    FramesUntilDone(request);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(request.Error(), "Connection reset");
}

// Doesn't use the fixture, whose loop lives as long as the test. Here the loop has to end first,
// and the optional lets the request be declared outside the loop's scope yet constructed inside
// it.
TEST(WebRequestLoopTest, ARequestOutlivingItsLoopReportsAnAbort)
{
    auto fake = std::make_shared<FakeWebTransport>();
    std::optional<WebRequest> request;
    {
        FrameLoop loop;
        WebRequestSystem::Current().SetTransport(fake);
        request.emplace("GET", "https://api.example.test/a");
        request->Send();
        // The transport can't be exchanged while a request is in flight on it.
        EXPECT_THROW(WebRequestSystem::Current().SetTransport(fake), std::logic_error);
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "Request aborted");
    // Destroys the request explicitly while no loop exists, so its destructor has to cope without
    // one.
    request.reset();
}

} // namespace
} // namespace engine::net
