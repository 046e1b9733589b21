#pragma once
// The main window over loopback TLS: built offscreen from a temporary install tree whose edition file
// names the fake manager server, signed on through the sign-on page with real key and mouse events.
#include "app/palvek.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "support/runUntil.h"
#include "ui/signon/logonWidget.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testsupport::runUntil;

namespace palvektest {

// The install tree: bin/ for the executable, share/ostrelpalvek/ for the edition file naming the manager
// server at the address; the window takes bin/ as its executable's folder.
inline void installTree(const LoopbackTrust& trust, const QTemporaryDir& tree, const QHostAddress& address)
{
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("share/ostrelpalvek")));
    QFile source(trust.editionFile());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile edition(tree.filePath(QStringLiteral("share/ostrelpalvek/palvek.alpha.ini")));
    ASSERT_TRUE(edition.open(QIODevice::WriteOnly));
    edition.write(source.readAll());
    edition.write("ProductName=PalvekDev\nIMServer=" + address.toString().toLatin1() + "\nAllowUDP=false\n");
    edition.close();
    Palvek::setExecutableDirectory(tree.filePath(QStringLiteral("bin")));
}

class PalvekLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        ASSERT_TRUE(tree.isValid());
        trust.usePrivateMode();
        QString error;
        server = startSignOnServer(trust, address, { 5228 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
        installTree(trust, tree, address);
    }
    void TearDown() override
    {
        // The session's threads end before the window object goes.
        if (window)
            window->stop();
        window.reset();
        server.reset();
        Palvek::setExecutableDirectory(QString());
    }

    void build(QStringList args = {})
    {
        args.prepend(QStringLiteral("palvek"));
        for (const QString& a : args)
            argBytes.push_back(a.toLocal8Bit());
        for (QByteArray& b : argBytes)
            argv.push_back(b.data());
        window = makeWindow(int(argv.size()), argv.data());
        window->resize(400, 500);
        window->show();
    }
    // The window under test; a test fixture may build a subclass.
    virtual std::unique_ptr<Palvek> makeWindow(int argc, char** args)
    {
        return std::make_unique<Palvek>(argc, args, qApp);
    }

    void signOnThroughThePage()
    {
        LogonWidget* page = window->logonWidget();
        ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
        QTest::keyClicks(page->emailEdit(), QStringLiteral("cara@example.test"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return page->passwordEdit()->isVisible(); }));
        QTest::keyClicks(page->passwordEdit(), QStringLiteral("open sesame"));
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return window->m_loggedOn; })) << opcodes();
    }

    std::string opcodes() const
    {
        std::string text;
        for (uint16_t code : server->receivedOpcodes())
            text += std::to_string(code) + " ";
        return text;
    }

    LoopbackTrust trust;
    QTemporaryDir tree;
    QHostAddress address = processLoopbackAddress(3);
    std::unique_ptr<FakeManagerServer> server;
    std::vector<QByteArray> argBytes;
    std::vector<char*> argv;
    std::unique_ptr<Palvek> window;
};

} // namespace palvektest
