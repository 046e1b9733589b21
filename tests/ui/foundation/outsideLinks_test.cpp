// Links that come from a server or a peer open only as web addresses; links to files this client wrote stay
// local files.
#include "support/sourceCalls.h"
#include "support/urlCatcher.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/callStatusStrip.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/vDialog.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

const char* const kSchemes[] = { "http", "https", "file", "smb", "javascript", "mailto" };

struct Handlers {
    UrlCatcher catcher;
    Handlers()
    {
        for (const char* s : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(s), &catcher, "open");
    }
    ~Handlers()
    {
        for (const char* s : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    }
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One place that opens a link: activates the given link as the user's click would.
struct LinkSink {
    const char* name;
    std::function<void(const QString&)> activate;
    bool ownFiles; // the client's own recording and folder: only local files open
};

const QString kWebLink = QStringLiteral("https://portal.example/reset?user=ann");
const QString kRecording = QStringLiteral("/tmp/palvek-rec/rec.webm");

RecDoneDialog* recDone()
{
    return new RecDoneDialog(nullptr, "rec.webm", kRecording, QUrl::fromLocalFile(kRecording).toString(), true);
}

const LinkSink kLinkSinks[] = {
    { "VDialog link",
        [](const QString& link) {
            QPointer<VDialog> d
                = new VDialog(nullptr, nullptr, "Palvek", "Reset", nullptr, false, false, false, nullptr, link);
            emit d->messageLabel()->linkActivated(link);
            delete d.data();
        },
        false },
    { "VQuestionDlg link",
        [](const QString& link) {
            QPointer<VQuestionDlg> d
                = new VQuestionDlg(nullptr, nullptr, "Palvek", "Key", nullptr, false, false, false, nullptr, link);
            emit d->promptLabel()->linkActivated(link);
            delete d.data();
        },
        false },
    { "VBasicDialog text link",
        [](const QString& link) {
            QPointer<VBasicDialog> d = new VBasicDialog;
            d->setText(QStringLiteral("<a href=\"%1\">help</a>").arg(link.toHtmlEscaped()));
            emit d->textLabel()->linkActivated(link);
            delete d.data();
        },
        false },
    { "StatusWidget portal link", [](const QString& link) { StatusWidget::portalLinkActivated(link); }, false },
    { "RecDoneDialog help link",
        [](const QString& link) {
            QPointer<RecDoneDialog> d = recDone();
            emit d->linkLabel("Help - viewing this video")->linkActivated(link);
            delete d.data();
        },
        false },
    { "VImageLink",
        [](const QString& link) {
            VImageLink w(nullptr, Qt::AlignRight);
            w.setContent(QString(), link, "Welcome", QString(), QString());
            QTest::mouseClick(&w, Qt::LeftButton);
        },
        false },
    { "RecDoneDialog play link",
        [](const QString& link) {
            QPointer<RecDoneDialog> d = recDone();
            emit d->linkLabel("Play")->linkActivated(link);
            delete d.data();
        },
        true },
    { "RecDoneDialog folder link",
        [](const QString& link) {
            QPointer<RecDoneDialog> d = recDone();
            emit d->linkLabel("Open folder")->linkActivated(link);
            delete d.data();
        },
        true },
};

TEST(OutsideLinks, ServerLinksOpenOnlyWebAddressesOwnFilesOnlyFiles)
{
    struct Case {
        QString link;
        bool web; // opens where the link comes from a server or a peer
        bool file; // opens where the link is to the client's own file
    };
    const Case cases[] = {
        { kWebLink, true, false },
        { QStringLiteral("http://127.0.0.1:8080/help"), true, false },
        { QStringLiteral("file:///etc/passwd"), false, true },
        { QUrl::fromLocalFile(kRecording).toString(), false, true },
        { QStringLiteral("smb://files.example/share/run.desktop"), false, false },
        { QStringLiteral("javascript:alert(1)"), false, false },
        { QStringLiteral("mailto:ann@example.com"), false, false },
        { QStringLiteral("/usr/bin/xterm"), false, false },
    };
    for (const LinkSink& sink : kLinkSinks) {
        for (const Case& c : cases) {
            Handlers handlers;
            sink.activate(c.link);
            flushDeletes();
            const bool opens = sink.ownFiles ? c.file : c.web;
            ASSERT_EQ(handlers.catcher.opened.size(), opens ? 1 : 0) << sink.name << ": " << c.link.toStdString();
            if (opens) {
                EXPECT_EQ(handlers.catcher.opened.first(), QUrl(c.link, QUrl::TolerantMode))
                    << sink.name << ": " << c.link.toStdString();
            }
        }
    }
}

// Every address the client hands to the desktop goes through one of the openers, which look at its scheme;
// a label that opened its links itself would hand the desktop any scheme the text names.
TEST(OutsideLinks, OnlyTheOpenersHandAddressesToTheDesktop)
{
    const QList<testsupport::SourceCall> calls = testsupport::sourceCalls(QRegularExpression(QStringLiteral(
        "QDesktopServices\\s*::\\s*openUrl|setOpenExternalLinks\\s*\\(\\s*true|openExternalLinks\\s*=")));
    QList<testsupport::SourceCall> outside;
    QStringList openers;
    for (const testsupport::SourceCall& c : calls) {
        if (c.file == QLatin1String("ui/foundation/serverLinks.cpp"))
            openers << c.text;
        else
            outside << c;
    }
    EXPECT_TRUE(outside.isEmpty()) << "addresses handed to the desktop outside the openers:\n"
                                   << testsupport::listed(outside).toStdString();
    // The scan sees the openers themselves: web links, mail links and the client's own files.
    EXPECT_EQ(openers.size(), 3) << openers.join(QLatin1Char('\n')).toStdString();
}

} // namespace
