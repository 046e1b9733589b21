// The command lines of the client as the installed program meets them: the built client runs under a
// private X server, where Qt's application object takes its own options (under X11 "-name" is one of
// them) out of the command line it is given, and signs on at the loopback manager server.
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "servers/mgrSignOn.h"
#include "support/scaledRuns.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <unistd.h>

// Last: Xlib's macros would clash with the headers above.
#include "topLevelWindows.h"

namespace {

constexpr int kSignOnMs = 30000;

class CommandLineUnderX11 : public palvektest::PalvekLoopback { };

TEST_F(CommandLineUnderX11, KeyAndNameOfTheCommandLineSignOnUnderThatName)
{
    // In the scaled-run child: a private Xvfb, the xcb platform, and sanitizer settings an X client runs
    // under; the client started from there inherits them.
    testsupport::runScaled(testsupport::kScaleOneDpi, [&] {
        // The installed layout: the built client (a hard link keeps it whole), its edition naming the
        // loopback server, and the test CA beside the edition.
        const QString bin = tree.filePath(QStringLiteral("bin/palvek"));
        const QByteArray built = QByteArray(PALVEK_BINARY_DIR "/bin/palvek");
        if (::link(built.constData(), QFile::encodeName(bin).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(built), bin));
        }
        ASSERT_TRUE(QFile::copy(QDir(trust.folder()).filePath(QStringLiteral("palvek-private-ca.pem")),
            tree.filePath(QStringLiteral("share/ostrelpalvek/palvek-private-ca.pem"))));

        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        QProcess client;
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        // The key page's command line.
        client.start(bin,
            { QStringLiteral("-key"), QStringLiteral("KEY-DEV-2002"), QStringLiteral("-name"),
                QStringLiteral("Guest") });
        ASSERT_TRUE(client.waitForStarted());
        const auto keyLogOnName = [&] {
            for (ServerLink* link : server->links())
                if (link->session().contains(QStringLiteral("keyLogonName")))
                    return link->session().value(QStringLiteral("keyLogonName")).toString();
            return QString();
        };
        // Without waiting on the key page: the name came with the key.
        const bool signedOn = runUntil([&] { return !keyLogOnName().isEmpty(); }, kSignOnMs);
        const QStringList instances = palvektest::topLevelInstanceNames(QString::fromLocal8Bit(qgetenv("DISPLAY")));
        client.kill();
        client.waitForFinished();
        ASSERT_TRUE(signedOn) << opcodes() << "\n" << client.readAll().right(4000).toStdString();
        EXPECT_EQ(keyLogOnName(), QStringLiteral("Guest"));
        EXPECT_EQ(server->countReceived(OP_LOGON_KEY), 1);
        // The windows carry the program's own name, not the user's.
        EXPECT_FALSE(instances.contains(QStringLiteral("Guest"))) << instances.join(' ').toStdString();
        EXPECT_TRUE(instances.contains(QStringLiteral("palvek"))) << instances.join(' ').toStdString();
    });
}

} // namespace
