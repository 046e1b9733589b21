#include "support/urlCatcher.h"
#include "ui/foundation/serverLinks.h"

#include "support/logCapture.h"

#include <QDesktopServices>
#include <QObject>
#include <gtest/gtest.h>

namespace {

struct Handlers {
    UrlCatcher catcher;
    Handlers()
    {
        for (const char* s : { "http", "https", "file", "ftp", "javascript", "palvek", "smb" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(s), &catcher, "open");
    }
    ~Handlers()
    {
        for (const char* s : { "http", "https", "file", "ftp", "javascript", "palvek", "smb" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    }
};

TEST(ServerLinks, OnlyWebAddressesOpen)
{
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        { "https://portal.example.com/authorize?token=abc", true },
        { "http://127.0.0.1:8080/x", true },
        { "  HTTPS://Example.COM/a  ", true },
        { "file:///etc/passwd", false },
        { "ftp://example.com/x", false },
        { "javascript:alert(1)", false },
        { "palvek://room/1", false },
        { "smb://host/share", false },
        { "/usr/bin/xterm", false },
        { "https:///nohost", false },
        { "", false },
    };
    for (const Case& c : cases) {
        Handlers h;
        EXPECT_EQ(openServerLink(QString::fromLatin1(c.link)), c.opens) << c.link;
        EXPECT_EQ(h.catcher.opened.size(), c.opens ? 1 : 0) << c.link;
    }
}

TEST(ServerLinks, LogsOnlySchemeAndHost)
{
    Handlers h;
    testsupport::LogCapture log;
    ASSERT_TRUE(openServerLink(QStringLiteral("https://sso.example.com/auth?code=SECRET123#frag")));
    ASSERT_EQ(h.catcher.opened.size(), 1);
    EXPECT_EQ(h.catcher.opened.first().query(), QStringLiteral("code=SECRET123"));
    EXPECT_FALSE(log.text().contains(QStringLiteral("SECRET123")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("https://sso.example.com")));
}

} // namespace
