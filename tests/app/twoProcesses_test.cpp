// Two client processes at once: no single-instance check, and each keeps a log file of its own.
#include "support/runUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;

namespace {

TEST(TwoProcesses, BothClientsRunWithTheirOwnLogFiles)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < 2; ++i) {
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(env);
        client->setProcessChannelMode(QProcess::MergedChannels);
        client->start(
            QStringLiteral(PALVEK_BINARY_DIR "/bin/palvek"), { QStringLiteral("-key"), QStringLiteral("SECRET-9Z") });
        ASSERT_TRUE(client->waitForStarted());
        clients.push_back(std::move(client));
    }
    // Both reach the point where the main window starts its manager link.
    const auto logs = [&] {
        QStringList started;
        const QDir dir(home.filePath(QStringLiteral(".ostrelpalvekdev")));
        for (const QString& name : dir.entryList({ QStringLiteral("*log*.txt") }, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains("connectToMgr"))
                started << name;
        }
        return started;
    };
    EXPECT_TRUE(runUntil([&] { return logs().size() == 2; }, 30000)) << logs().join(' ').toStdString();
    for (auto& client : clients)
        EXPECT_EQ(client->state(), QProcess::Running);
    const QDir dir(home.filePath(QStringLiteral(".ostrelpalvekdev")));
    for (const QString& name : logs()) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("SECRET-9Z")) << name.toStdString();
    }
    for (auto& client : clients) {
        client->kill();
        client->waitForFinished();
    }
}

} // namespace
