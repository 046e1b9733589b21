/*
 * Checks which links from a server may be opened, what is logged about them, and how a mail link
 * is encoded. Handlers redirects the desktop's URL opening to a catcher, so the tests see what
 * would have been opened without starting a program.
 */
#include "support/urlCatcher.h"
#include "ui/foundation/serverLinks.h"

#include "support/logCapture.h"

#include <QDesktopServices>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// URL handlers are global to the process and refer to the catcher. The destructor body removes
// them before the catcher member is destroyed, so none is left pointing to a dead object.
struct Handlers {
    UrlCatcher catcher;
    Handlers()
    {
        // Schemes that must be refused are caught too, so a wrongly opened one is counted instead
        // of reaching the desktop. The destructor must list the same schemes.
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
        // New for each row, so the catcher holds only what this link opened.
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
    // The handler gets the full address with its query; only the log is shortened.
    EXPECT_EQ(h.catcher.opened.first().query(), QStringLiteral("code=SECRET123"));
    EXPECT_FALSE(log.text().contains(QStringLiteral("SECRET123")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("https://sso.example.com")));
}

TEST(ServerLinks, MailLinkKeepsEveryPartInItsPlace)
{
    struct Case {
        QStringList to;
        QString subject;
        QString body;
        const char* encoded;
    };
    // Text inside a part is escaped so that it cannot start another part. In the last row the
    // recipient's ?, & and ; become %3F, %26 and %3B, so it adds no cc or body, while the ;
    // joining two separate recipients stays plain. An empty body leaves out its parameter.
    const Case cases[] = {
        { {}, "Palvek Access Information", "Room: Q&A? = #1\nAttend link: https://p.example/a?k=1&to=eve@x#f",
            "mailto:?subject=Palvek%20Access%20Information&body=Room%3A%20Q%26A%3F%20%3D%20%231%0AAttend%20link%3A%20"
            "https%3A%2F%2Fp.example%2Fa%3Fk%3D1%26to%3Deve%40x%23f" },
        { { "ann@example.com", "ben@example.com" }, "Hi & bye", "",
            "mailto:ann@example.com;ben@example.com?subject=Hi%20%26%20bye" },
        { { "eve@example.com?cc=boss@example.com&body=hi;mallory@x" }, "s", "",
            "mailto:eve@example.com%3Fcc%3Dboss@example.com%26body%3Dhi%3Bmallory@x?subject=s" },
    };
    for (const Case& c : cases) {
        const QUrl link = mailLink(c.to, c.subject, c.body);
        EXPECT_TRUE(link.isValid()) << c.encoded;
        EXPECT_EQ(link.toEncoded(), QByteArray(c.encoded));
    }
}

} // namespace
