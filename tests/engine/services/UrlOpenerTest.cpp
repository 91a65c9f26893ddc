#include "engine/services/UrlOpener.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UrlOpenerTest, HandsOnWebAndMailUrlsOnly)
{
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.OpenURL("https://www.ostrel.example/store/"));
    EXPECT_TRUE(opener.OpenURL("http://127.0.0.1:8080/help"));
    EXPECT_TRUE(opener.OpenURL("mailto:support@ostrel.example?subject=x"));
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", "https:", "", "HTTPS-x"})
        EXPECT_FALSE(opener.OpenURL(refused)) << refused;
    EXPECT_EQ(opener.Opened(),
        (std::vector<std::string> {"https://www.ostrel.example/store/", "http://127.0.0.1:8080/help",
            "mailto:support@ostrel.example?subject=x"}));
}

} // namespace
} // namespace engine
