/*
 * Packs MessagePack bodies by hand, decodes them through ServerCommunicator::ParseResponseAsync
 * and compares the resulting UserShowResponse with the expectations of a table row. Decode wraps a
 * row's bytes in a transport response and turns its own frame loop until the task completes; the
 * parameterized test then compares status and message and runs the row's extra check, if it has
 * one. The rows cover complete maps, error envelopes and bodies that do not decode. For the last
 * kind a record with SerializationError is expected, not an exception.
 */
#include "server/ServerCommunicator.h"
#include "server/responses/TitleResponse.h"
#include "server/responses/UserShowResponse.h"

#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <chrono>
#include <functional>
#include <ostream>
#include <sstream>
#include <thread>

namespace ostrel {
namespace {

using Packer = msgpack::packer<std::stringstream>;

// A body written by msgpack-cxx, which shares no code with our reader.
std::vector<uint8_t> Pack(const std::function<void(Packer&)>& write)
{
    std::stringstream stream;
    Packer packer(stream);
    // The packer does not compare a declared map size with what follows, so the callback has to
    // write exactly as many key and value pairs as it announced.
    write(packer);
    std::string bytes = stream.str();
    return {bytes.begin(), bytes.end()};
}

void PackUser(Packer& p, std::optional<int> ticketCount = 3)
{
    p.pack_map(3);
    p.pack("id");
    p.pack(15);
    p.pack("kanji_sei");
    p.pack("霧野");
    p.pack("ticket_count");
    // Nil still fills the value slot, so the map keeps its three pairs. Leaving the value out
    // would turn the next key into the ticket count.
    if (ticketCount)
        p.pack(*ticketCount);
    else
        p.pack_nil();
}

// Writes two pairs into a map the caller has already opened, so the caller counts them in: user
// and last_read_story_id plus these two make pack_map(4). A null message is packed as nil, which
// the rows expect back as no message at all.
void PackEnvelope(Packer& p, int status, const char* message = nullptr)
{
    p.pack("app_status_code");
    p.pack(status);
    p.pack("app_message");
    if (message)
        p.pack(message);
    else
        p.pack_nil();
}

struct DecodeCase {
    // Also becomes the test's name through the generator at the end of the table, so it must be
    // unique and use only characters GoogleTest accepts there.
    const char* name;
    std::vector<uint8_t> body;
    AppStatusCode code;
    std::optional<std::string> message;
    // What the decoded record must hold, beyond the status and the message.
    std::function<void(const UserShowResponse&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure,
// instead of a byte dump of the struct.
void PrintTo(const DecodeCase& row, std::ostream* out)
{
    *out << row.name;
}

class ResponseDecodeTest : public ::testing::TestWithParam<DecodeCase> { };

UserShowResponse Decode(std::vector<uint8_t> body)
{
    engine::FrameLoop loop;
    VantorResponse transport;
    transport.body = std::make_shared<VantorBuffer>(VantorBuffer::Wrap(std::move(body)));
    auto task = ServerCommunicator().ParseResponseAsync<UserShowResponse>(Response(transport));
    // At most 5000 frames with a sleep of 1 ms after each, so work outside this thread gets at
    // least five seconds before the loop gives up.
    for (int frame = 0; frame < 5000 && !task.IsCompleted(); ++frame) {
        loop.RunFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The one expected reference is that of the local transport. The count is checked before
    // GetResult, so that an exception rethrown there could not skip it.
    EXPECT_EQ(transport.body->RetainCount(), 1) << "held only while decoding";
    return task.GetResult();
}

TEST_P(ResponseDecodeTest, DecodesOrFallsBack)
{
    const DecodeCase& row = GetParam();
    UserShowResponse response = Decode(row.body);
    EXPECT_EQ(response.AppStatusCode, row.code);
    EXPECT_EQ(response.AppMessage, row.message);
    // An ASSERT in a check returns from that lambda only, which is enough to protect the
    // dereferences after it. A row with nullptr is done after status and message.
    if (row.check)
        row.check(response);
}

// The message of every row that expects SerializationError.
const char* Serialization = ErrorMessage::SerializationErrorMessage;

INSTANTIATE_TEST_SUITE_P(Bodies, ResponseDecodeTest,
    ::testing::Values(DecodeCase {"InWireOrder", Pack([](Packer& p) {
                                      p.pack_map(4);
                                      p.pack("user");
                                      PackUser(p);
                                      p.pack("last_read_story_id");
                                      p.pack(1003);
                                      PackEnvelope(p, 0);
                                  }),
                          AppStatusCode::OK, std::nullopt,
                          [](const UserShowResponse& r) {
                              ASSERT_TRUE(r.User);
                              EXPECT_EQ(r.User->Id, 15);
                              EXPECT_EQ(r.User->KanjiSei, "霧野");
                              EXPECT_EQ(r.User->TicketCount, 3);
                              EXPECT_EQ(r.LastReadStoryId, 1003);
                              EXPECT_FALSE(r.RedirectPresenterLocator);
                          }},
        DecodeCase {"AnyKeyOrderAndAnExtraKey", Pack([](Packer& p) {
                        p.pack_map(5);
                        PackEnvelope(p, 0);
                        // The unknown key holds an array with a map inside. The reader has to step
                        // over the whole nested value, not just one item, or it would take "deep"
                        // or "skipped" for the next key.
                        p.pack("x");
                        p.pack_array(2);
                        p.pack_map(1);
                        p.pack("deep");
                        p.pack(1);
                        p.pack("skipped");
                        p.pack("last_read_story_id");
                        p.pack(7);
                        p.pack("user");
                        PackUser(p);
                    }),
            AppStatusCode::OK, std::nullopt,
            [](const UserShowResponse& r) {
                EXPECT_EQ(r.LastReadStoryId, 7);
                EXPECT_EQ(r.User->Id, 15);
            }},
        DecodeCase {"DuplicateKeyKeepsTheLast", Pack([](Packer& p) {
                        p.pack_map(4);
                        // Both pairs count towards the map size. The second value, 2, has to
                        // overwrite the 1 read before it.
                        p.pack("last_read_story_id");
                        p.pack(1);
                        p.pack("last_read_story_id");
                        p.pack(2);
                        PackEnvelope(p, 0);
                    }),
            AppStatusCode::OK, std::nullopt, [](const UserShowResponse& r) { EXPECT_EQ(r.LastReadStoryId, 2); }},
        DecodeCase {"NilLocatorReadsAsNone", Pack([](Packer& p) {
                        p.pack_map(3);
                        PackEnvelope(p, 0);
                        // Here the key is present with nil, while the first row leaves it out;
                        // both must give an empty locator.
                        p.pack("redirect_presenter_locator");
                        p.pack_nil();
                    }),
            AppStatusCode::OK, std::nullopt,
            [](const UserShowResponse& r) { EXPECT_FALSE(r.RedirectPresenterLocator); }},
        DecodeCase {"Locator", Pack([](Packer& p) {
                        p.pack_map(3);
                        PackEnvelope(p, 200, "移動");
                        p.pack("redirect_presenter_locator");
                        p.pack_map(2);
                        p.pack("name");
                        // Decoding must not fail on a screen name nobody registered: Name keeps
                        // the text and Type stays empty.
                        p.pack("NoSuchPresenter");
                        p.pack("parameters");
                        p.pack_map(1);
                        p.pack("FocusStoryId");
                        p.pack(3);
                    }),
            AppStatusCode::Redirect, "移動",
            [](const UserShowResponse& r) {
                ASSERT_TRUE(r.RedirectPresenterLocator);
                EXPECT_EQ(r.RedirectPresenterLocator->Name, "NoSuchPresenter");
                EXPECT_FALSE(r.RedirectPresenterLocator->Type) << "resolved only through the registry";
            }},
        DecodeCase {"OnlyAnErrorEnvelope", Pack([](Packer& p) {
                        p.pack_map(2);
                        // The payload keys are missing altogether, so User stays empty and
                        // LastReadStoryId stays 0 while the status and its message come through.
                        PackEnvelope(p, 2000, "名前が長すぎます");
                    }),
            AppStatusCode::UserError, "名前が長すぎます",
            [](const UserShowResponse& r) {
                EXPECT_FALSE(r.User);
                EXPECT_EQ(r.LastReadStoryId, 0);
            }},
        DecodeCase {"NilIntegerWithASuccessfulEnvelope", Pack([](Packer& p) {
                        p.pack_map(3);
                        p.pack("user");
                        // The nil ticket count does not fit its integer field. As status 0 claims
                        // success, the caller must not get a half-filled record marked OK, so the
                        // whole answer turns into SerializationError.
                        PackUser(p, std::nullopt);
                        PackEnvelope(p, 0);
                    }),
            AppStatusCode::SerializationError, Serialization, nullptr},
        DecodeCase {"PayloadThatDoesNotFitAnErrorEnvelope", Pack([](Packer& p) {
                        p.pack_map(4);
                        p.pack("last_read_story_id");
                        // Text in an integer field spoils the payload, but status 1100 already
                        // reports an error, so Maintenance is kept instead of SerializationError.
                        // The empty message is replaced by the unknown-error text, and
                        // current_time is still read although it follows the bad field.
                        p.pack("three");
                        PackEnvelope(p, 1100, "");
                        p.pack("current_time");
                        p.pack("2024-05-01T00:00:00+0900");
                    }),
            AppStatusCode::Maintenance, ErrorMessage::UnknownErrorMessage,
            [](const UserShowResponse& r) {
                EXPECT_EQ(r.CurrentTime, "2024-05-01T00:00:00+0900");
                EXPECT_FALSE(r.Requester);
            }},
        DecodeCase {"StatusAsText", Pack([](Packer& p) {
                        p.pack_map(1);
                        p.pack("app_status_code");
                        // The text "0" is not converted to the number 0. Without a readable status
                        // there is no envelope to fall back on.
                        p.pack("0");
                    }),
            AppStatusCode::SerializationError, Serialization, nullptr},
        DecodeCase {"UnnamedStatusIsKept", Pack([](Packer& p) {
                        p.pack_map(1);
                        p.pack("app_status_code");
                        // A number without an enumerator passes through as it is, and the absent
                        // message key gives no message.
                        p.pack(4242);
                    }),
            static_cast<AppStatusCode>(4242), std::nullopt, nullptr},
        DecodeCase {"EmptyBody", {}, AppStatusCode::SerializationError, Serialization, nullptr},
        DecodeCase {"Garbage", {0x85, 0xc1, 0xff, 0x00}, AppStatusCode::SerializationError, Serialization, nullptr},
        DecodeCase {"NotAMap", Pack([](Packer& p) { p.pack("html"); }), AppStatusCode::SerializationError,
            Serialization, nullptr},
        DecodeCase {"KeyThatIsNoString", Pack([](Packer& p) {
                        p.pack_map(1);
                        // The map and its value are well formed; only the integer key makes the
                        // body unusable.
                        p.pack(1);
                        p.pack(2);
                    }),
            AppStatusCode::SerializationError, Serialization, nullptr},
        // A declared length far beyond the body is refused before anything is allocated.
        DecodeCase {"ArrayLongerThanTheBody", {0x81, 0xa4, 'u', 's', 'e', 'r', 0xdd, 0x7f, 0xff, 0xff, 0xff},
            AppStatusCode::SerializationError, Serialization, nullptr},
        DecodeCase {"NestedTooDeep", Pack([](Packer& p) {
                        p.pack_map(3);
                        PackEnvelope(p, 0);
                        p.pack_map(1);
                        p.pack("x");
                        for (int depth = 0; depth < 100000; ++depth)
                            p.pack_array(1);
                        p.pack(0);
                    }),
            AppStatusCode::SerializationError, Serialization, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ostrel
