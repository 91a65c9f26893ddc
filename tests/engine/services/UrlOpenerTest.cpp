/*
 * Checks that an opener hands on only http, https and mailto addresses, with the scheme in any
 * letter case, and refuses the rest.
 */
#include "engine/services/UrlOpener.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UrlOpenerTest, HandsOnWebAndMailUrlsOnly)
{
    const std::vector<std::string> opened {"https://www.ostrel.example/store/", "http://127.0.0.1:8080/help",
        "mailto:support@ostrel.example?subject=x",
        // A scheme is the same in any case.
        "HTTPS://WWW.OSTREL.EXAMPLE/STORE/", "hTTp://127.0.0.1/", "MailTo:support@ostrel.example"};
    // Near misses matter most here: a scheme with nothing after it, a leading space or tab, extra
    // characters around the scheme, and "https:" further along in a path.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "JavaScript:alert(1)", "intent://x",
        "data:text/html,x", "https:", "HTTPS:", "", "HTTPS-x", "//www.ostrel.example/", ":https://x", " https://x",
        "\thttps://x", "ht tp://x", "1http://x", "https+x://x", "xhttps://x", "/relative/https:x"};
    RecordingUrlOpener opener;
    for (const auto& url : opened)
        EXPECT_TRUE(opener.OpenURL(url)) << url;
    for (const char* url : refused)
        EXPECT_FALSE(opener.OpenURL(url)) << url;
    // Accepted addresses are kept in order and in their original case; refused ones are not
    // recorded.
    EXPECT_EQ(opener.Opened(), opened);
}

} // namespace
} // namespace engine
