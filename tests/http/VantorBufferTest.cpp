/*
 * Checks how request URLs are joined and how receive buffers are sized, retained and pooled. A
 * body buffer is handed out retained, filled by appending, and becomes available to the pool again
 * once released. Temporal buffers follow a plain inUse flag instead of a count. The tests call
 * these classes directly, with no connection or frame loop.
 */
#include "http/VantorBuffer.h"
#include "http/VantorDownloadBufferManager.h"
#include "http/VantorRequestParams.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>

namespace ostrel {
namespace {

// Parameters that are absent and a list that is empty are separate rows, as both must give a URL
// without a question mark.
struct UrlCase {
    const char* name;
    std::optional<VantorKeyValueList> parameters;
    const char* url;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of its
// raw bytes.
void PrintTo(const UrlCase& row, std::ostream* out)
{
    *out << row.name;
}

class VantorUrlTest : public ::testing::TestWithParam<UrlCase> { };

TEST_P(VantorUrlTest, JoinsTheParametersAsGiven)
{
    VantorRequestParams params;
    params.protocol = "https";
    params.host = "api.example.test:8443";
    params.path = "/user_ticket";
    params.parameters = GetParam().parameters;
    EXPECT_EQ(params.Url(), GetParam().url);
}

// The rows fix that order and repeated keys survive, and that nothing is escaped: a caller who
// needs escaping must do it before filling the list.
INSTANTIATE_TEST_SUITE_P(Urls, VantorUrlTest,
    ::testing::Values(UrlCase {"NoParameters", std::nullopt, "https://api.example.test:8443/user_ticket"},
        UrlCase {"EmptySequence", VantorKeyValueList {}, "https://api.example.test:8443/user_ticket"},
        UrlCase {"InOrder", VantorKeyValueList {{"b", "2"}, {"a", "1"}, {"b", "3"}},
            "https://api.example.test:8443/user_ticket?b=2&a=1&b=3"},
        UrlCase {"Unescaped", VantorKeyValueList {{"a key", "a value"}},
            "https://api.example.test:8443/user_ticket?a key=a value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VantorBufferLengthTest, RoundsUpToAPowerOfTwoAboveTheLength)
{
    struct Row {
        size_t requested;
        size_t expected;
    };
    // 8192 is the floor, so 0, 1 and 8192 all give it. Above the floor an exact power moves on to
    // the next one: 16384 gives 32768, while one byte less than 2^40 gives 2^40.
    for (Row row : {Row {0, 8192}, Row {1, 8192}, Row {8192, 8192}, Row {8193, 16384}, Row {16384, 32768},
             Row {(size_t {1} << 40) - 1, size_t {1} << 40}})
        EXPECT_EQ(VantorDownloadBufferManager::CalculateNewBufferLength(row.requested), row.expected) << row.requested;
    // This is the highest bit of size_t alone; the next power of two would not fit the type, so
    // the call throws instead of wrapping to zero.
    EXPECT_THROW(VantorDownloadBufferManager::CalculateNewBufferLength(std::numeric_limits<size_t>::max() / 2 + 1),
        std::length_error);
}

TEST(VantorBufferTest, RecycleHandsTheBufferOutRetainedOnce)
{
    VantorBuffer buffer = VantorBuffer::Pooled(16);
    buffer.AppendData(std::vector<uint8_t> {1, 2, 3});
    buffer.Release();
    buffer.Release(); // a holder released twice
    // The count starts at 1, so two releases leave -1. Recycle must set it to 1: adding one would
    // give 0, and the buffer would look free while in use.
    ASSERT_EQ(buffer.RetainCount(), -1);
    buffer.Recycle();
    EXPECT_EQ(buffer.RetainCount(), 1);
    EXPECT_EQ(buffer.ContentLength(), 0u);
    EXPECT_TRUE(buffer.InUse());
}

TEST(VantorBufferTest, MoveCopiesAPooledBufferAndHandsAWrappedArrayOver)
{
    VantorBuffer pooled = VantorBuffer::Pooled(8192);
    pooled.AppendData(std::vector<uint8_t> {7, 8, 9});
    std::vector<uint8_t> copy = pooled.Move();
    EXPECT_EQ(copy, (std::vector<uint8_t> {7, 8, 9}));
    EXPECT_EQ(pooled.ContentLength(), 3u) << "the pooled buffer keeps its content";

    std::vector<uint8_t> array {1, 2};
    // Moving a vector keeps its heap block, so an equal address at the end proves that no byte was
    // copied.
    const uint8_t* storage = array.data();
    VantorBuffer wrapped = VantorBuffer::Wrap(std::move(array));
    EXPECT_FALSE(wrapped.Shared());
    EXPECT_EQ(wrapped.ContentLength(), 2u);
    std::vector<uint8_t> same = wrapped.Move();
    EXPECT_EQ(same.data(), storage) << "the wrapped array itself";
}

TEST(VantorBufferTest, AppendingPastTheCapacityIsRefused)
{
    VantorBuffer buffer = VantorBuffer::Pooled(4);
    buffer.AppendData(std::vector<uint8_t> {1, 2, 3});
    // 3 + 2 bytes exceed the capacity of 4. The whole append is refused, so the length stays 3 and
    // not 4.
    EXPECT_THROW(buffer.AppendData(std::vector<uint8_t> {4, 5}), std::length_error);
    EXPECT_EQ(buffer.ContentLength(), 3u);
}

TEST(VantorPoolTest, HandsOutTheSmallestFreeBufferThatFits)
{
    VantorDownloadBufferManager pool;
    // Asked for out of order, the three get 65536, 8192 and 16384 bytes, yet the pool lists them
    // by rising capacity. That order lets the first free one that fits also be the smallest.
    auto large = pool.GetBodyBuffer(40000);
    auto small = pool.GetBodyBuffer(100);
    auto middle = pool.GetBodyBuffer(10000);
    ASSERT_EQ(pool.BodyBuffers().size(), 3u);
    EXPECT_EQ(pool.BodyBuffers()[0]->Capacity(), 8192u);
    EXPECT_EQ(pool.BodyBuffers()[1]->Capacity(), 16384u);
    EXPECT_EQ(pool.BodyBuffers()[2]->Capacity(), 65536u);

    EXPECT_NE(pool.GetBodyBuffer(10), small) << "still retained";
    small->Release();
    middle->Release();
    large->Release();
    EXPECT_EQ(pool.GetBodyBuffer(9000), middle) << "the smallest free one that fits";
    EXPECT_EQ(pool.GetBodyBuffer(9000), large);
    EXPECT_EQ(pool.GetBodyBuffer(9000)->Capacity(), 16384u) << "none free: a new one";
}

TEST(VantorPoolTest, GrowingKeepsEveryByteAndReleasesTheOldBuffer)
{
    VantorDownloadBufferManager pool;
    auto first = pool.GetBodyBuffer(0);
    std::vector<uint8_t> bytes(8000);
    // The factor 7 makes neighbouring bytes differ, so a copy shifted by one byte would be
    // noticed.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    first->AppendData(bytes);
    auto grown = pool.GetNewBodyBuffer(*first, 9000);
    EXPECT_EQ(grown->Capacity(), 16384u);
    EXPECT_EQ(first->RetainCount(), 0);
    ASSERT_EQ(grown->ContentLength(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), grown->AsArraySegment().begin()));
}

TEST(VantorPoolTest, ReleasingUnusedBuffersKeepsWhatIsHeld)
{
    VantorDownloadBufferManager pool;
    // These references are used again after more buffers are added and others dropped, so the pool
    // must not move a temporal buffer that is in use.
    auto& held = pool.GetTemporalBuffer();
    auto& freed = pool.GetTemporalBuffer();
    EXPECT_NE(&held, &freed);
    freed.inUse = false;
    EXPECT_EQ(&pool.GetTemporalBuffer(), &freed) << "the first one not in use";
    freed.inUse = false;
    auto kept = pool.GetBodyBuffer(1);
    // Released at once, this second body buffer is free when the pool is trimmed, while kept is
    // still retained and has to stay.
    pool.GetBodyBuffer(1)->Release();
    pool.ReleaseUnusedBuffers();
    EXPECT_EQ(pool.TemporalBufferCount(), 1u);
    ASSERT_EQ(pool.BodyBuffers().size(), 1u);
    EXPECT_EQ(pool.BodyBuffers()[0], kept);
    EXPECT_TRUE(held.inUse);
}

} // namespace
} // namespace ostrel
