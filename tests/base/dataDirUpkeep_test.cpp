#include "base/dataDirUpkeep.h"

#include "base/globals.h"
#include "base/platform.h"
#include "support/fileTimes.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

using testsupport::setModified;

void makeFile(const QString& path, const QDateTime& modified)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("x");
    }
    setModified(path, modified);
}

QSet<QString> namesIn(const QString& dir)
{
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

class DataDirUpkeep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_dir = m_tmp.path() + QLatin1Char('/');
        m_now = QDateTime::currentDateTime();
    }
    void TearDown() override { gIsVessra = false; }

    QDateTime daysAgo(int days) const { return m_now.addSecs(-days * kSecondsPerDay); }
    QString path(const QString& name) const { return m_dir + name; }

    QTemporaryDir m_tmp;
    QString m_dir;
    QDateTime m_now;
};

} // namespace

TEST_F(DataDirUpkeep, OldFilesGoBySuffixAndAge)
{
    for (const bool vessra : { false, true }) {
        SCOPED_TRACE(vessra ? "Vessra" : "standard");
        gIsVessra = vessra;
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        const struct {
            const char* name;
            int ageDays;
            bool deleted;
            bool deletedInVessra;
        } files[] = {
            { "old.log", 22, true, true },
            { "young.log", 20, false, false },
            { "OLD.LOG", 22, true, true },
            { "crash.DmP", 22, true, true },
            { "notes.txt", 22, true, true },
            { "setup.msi", 22, true, true },
            { "snap.png", 22, false, true },
            { "snap2.PNG", 22, false, false },
            { "young.png", 20, false, false },
            { "report.doc", 22, false, false },
            { "archive.txt.gz", 22, false, false },
            { "noextension", 22, false, false },
        };
        for (const auto& f : files)
            makeFile(path(QLatin1String(f.name)), daysAgo(f.ageDays));
        // A directory is never removed, whatever its name says.
        ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder.log"))));
        setModified(path(QStringLiteral("folder.log")), daysAgo(30));

        deleteOldLogFilesIn(m_dir, kOldLogFileDays, kKeptLogFileCount, QString(), m_now);

        for (const auto& f : files) {
            const bool gone = vessra ? f.deletedInVessra : f.deleted;
            EXPECT_EQ(QFile::exists(path(QLatin1String(f.name))), !gone) << f.name;
        }
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.log"))).isDir());
    }
}

TEST_F(DataDirUpkeep, KeepRuleDeletesOldestTextAndDumpFiles)
{
    const struct {
        int entries;
        int expectedDeleted;
    } cases[] = { { 105, 5 }, { 100, 1 }, { 99, 0 }, { 101, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        // Oldest first: entries that the keep rule passes over (other suffixes, upper case, a directory),
        // then text and dump files in turn. All are younger than the age limit.
        QStringList order;
        const char* const others[] = { "a.png", "b.TXT", "c.Dmp", "d.log", "e.msi", "f" };
        for (const char* o : others)
            order << QLatin1String(o);
        for (int i = order.size(); i < c.entries - 1; ++i)
            order << QStringLiteral("file%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 2 ? "txt" : "dmp");
        for (int i = 0; i < order.size(); ++i)
            makeFile(path(order[i]), m_now.addSecs(-3600 + i * 10));
        ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("sub.txt"))));
        setModified(path(QStringLiteral("sub.txt")), daysAgo(1));
        ASSERT_EQ(namesIn(m_dir).size(), c.entries);

        deleteOldLogFilesIn(m_dir, kOldLogFileDays, kKeptLogFileCount, QString(), m_now);

        const QSet<QString> left = namesIn(m_dir);
        EXPECT_EQ(left.size(), c.entries - c.expectedDeleted);
        for (const char* o : others)
            EXPECT_TRUE(left.contains(QLatin1String(o))) << o;
        EXPECT_TRUE(left.contains(QStringLiteral("sub.txt")));
        const int firstCounted = int(std::size(others));
        for (int i = firstCounted; i < order.size(); ++i)
            EXPECT_EQ(left.contains(order[i]), i >= firstCounted + c.expectedDeleted) << order[i].toStdString();
    }
}

TEST_F(DataDirUpkeep, RunningLogFileIsNeverDeleted)
{
    // The running log is the oldest text file and older than the age limit (a process left running).
    const QString running = path(QStringLiteral("2026-11-01T08-00-00_log.txt"));
    makeFile(running, daysAgo(40));
    makeFile(path(QStringLiteral("old_log.txt")), daysAgo(40));
    for (int i = 0; i < 100; ++i)
        makeFile(path(QStringLiteral("n%1.txt").arg(i, 3, 10, QLatin1Char('0'))), m_now.addSecs(-1000 + i));

    deleteOldLogFilesIn(m_dir, kOldLogFileDays, kKeptLogFileCount, running, m_now);

    EXPECT_TRUE(QFile::exists(running));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old_log.txt"))));
    // 101 entries after the age pass: exactly one more goes, the oldest one that may go.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("n000.txt"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("n001.txt"))));
    EXPECT_EQ(namesIn(m_dir).size(), 100);
}

TEST_F(DataDirUpkeep, DefaultDirectoryIsTheDataDirectory)
{
    const QString dir = appConfigDirectory();
    ASSERT_FALSE(dir.isEmpty());
    const QString old = dir + QStringLiteral("upkeep-old.log");
    const QString young = dir + QStringLiteral("upkeep-young.log");
    makeFile(old, daysAgo(22));
    makeFile(young, daysAgo(20));
    deleteOldLogFiles(kOldLogFileDays, kKeptLogFileCount);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(young));
    QFile::remove(young);
}

TEST_F(DataDirUpkeep, MissingDirectoryIsLeftAlone)
{
    const QString missing = path(QStringLiteral("absent/"));
    deleteOldLogFilesIn(missing, kOldLogFileDays, 0, QString(), m_now);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(DataDirUpkeep, RemoveDirectoryTreeRemovesLinksNotTargets)
{
    const QString tree = path(QStringLiteral("tree"));
    const QString outside = path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/a/b")));
    ASSERT_TRUE(QDir().mkpath(outside));
    makeFile(tree + QStringLiteral("/.hidden"), m_now);
    makeFile(tree + QStringLiteral("/a/b/deep.bin"), m_now);
    makeFile(outside + QStringLiteral("/keep.bin"), m_now);
    ASSERT_EQ(symlink(QFile::encodeName(outside).constData(),
                  QFile::encodeName(tree + QStringLiteral("/a/link")).constData()),
        0);

    EXPECT_TRUE(removeDirectoryTree(tree + QLatin1Char('/')));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.bin")));
    EXPECT_TRUE(removeDirectoryTree(tree));
}
