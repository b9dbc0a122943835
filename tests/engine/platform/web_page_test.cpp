// Web addresses come from settings; only a web page's ever reaches the
// system's opener.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/platform/WebPage.h"

namespace ink {
namespace {

TEST(WebPage, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    const struct {
        const char* address;
        bool web;
    } cases[] = {
        {"https://inkblade.example/privacy", true},
        {"http://inkblade.example", true},
        {"HTTPS://inkblade.example/a?b=c", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"inkblade.example", false},
        {" https://inkblade.example", false},
        {"https://inkblade.example/a b", false},
        {"https://inkblade.example/\n", false},
        {"", false},
    };
    log::setQuiet(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        LogCapture captured;
        EXPECT_EQ(isWebAddress(c.address), c.web);
        // With no engine running, nothing starts a browser.
        EXPECT_EQ(openWebPage(c.address), c.web);
        EXPECT_EQ(captured.errors(), c.web ? 0u : 1u);
    }
}

}  // namespace
}  // namespace ink
