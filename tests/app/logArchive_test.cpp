/*
 * Packs small temporary directories with zipDirectory() and reads the archives back with the test
 * zip reader, comparing entry names, contents and times. Source tree and archive live in one
 * QTemporaryDir per test, so they go away together when it ends. The archive without entries is
 * compared byte by byte, and a target that cannot be created must give false.
 */
#include "app/logArchive.h"

#include "support/fileTimes.h"
#include "zipReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, so a test can name src/d/x.txt without any setup. The file
// closes when the function returns, so its bytes are on disk before the caller goes on. A failed
// ASSERT here ends this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList names(const QList<testsupport::ZipEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.name;
    return out;
}

} // namespace

TEST(LogArchive, FilesAreEntriesDatedWithTheirModificationTime)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/b.txt"), QByteArray(5000, 'b'));
    writeFile(src + QStringLiteral("/a.log"), "first log");
    const QDateTime when(QDate(2026, 3, 14), QTime(15, 9, 26));
    // Stamped after the write, which would set the time anew. The even 26 seconds fit the
    // two-second steps of a ZIP entry's DOS time.
    testsupport::setModified(src + QStringLiteral("/a.log"), when);
    const QString zip = dir.filePath(QStringLiteral("out.zip"));
    ASSERT_TRUE(zipDirectory(src, zip));
    QList<testsupport::ZipEntry> entries;
    ASSERT_TRUE(testsupport::readZip(zip, entries));
    // b.txt was written first, so this order comes from the names.
    EXPECT_EQ(names(entries), (QStringList { QStringLiteral("a.log"), QStringLiteral("b.txt") }));
    EXPECT_EQ(entries.at(0).data, QByteArray("first log"));
    EXPECT_EQ(entries.at(0).modified, when);
    EXPECT_EQ(entries.at(1).data, QByteArray(5000, 'b'));
}

TEST(LogArchive, SubdirectoriesAndHiddenFiles)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/d/x.txt"), "x");
    writeFile(src + QStringLiteral("/d/.inner"), "kept");
    writeFile(src + QStringLiteral("/.top"), "left out");
    const QString zip = dir.filePath(QStringLiteral("out.zip"));
    // The trailing slash must not change the entry names, which stay relative to src.
    ASSERT_TRUE(zipDirectory(src + QLatin1Char('/'), zip));
    QList<testsupport::ZipEntry> entries;
    ASSERT_TRUE(testsupport::readZip(zip, entries));
    // A dot file is left out at the top but kept inside d, and d has its own entry ending in a
    // slash.
    EXPECT_EQ(
        names(entries), (QStringList { QStringLiteral("d/"), QStringLiteral("d/.inner"), QStringLiteral("d/x.txt") }));
}

TEST(LogArchive, ExistingArchiveIsReplacedAndAnEmptyDirectoryGivesAnEmptyArchive)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/one.log"), "1");
    const QString zip = dir.filePath(QStringLiteral("out.zip"));
    ASSERT_TRUE(zipDirectory(src, zip));
    QFile::remove(src + QStringLiteral("/one.log"));
    writeFile(src + QStringLiteral("/two.log"), "2");
    // Adding to the old archive would leave one.log in it as well.
    ASSERT_TRUE(zipDirectory(src, zip));
    QList<testsupport::ZipEntry> entries;
    ASSERT_TRUE(testsupport::readZip(zip, entries));
    EXPECT_EQ(names(entries), QStringList { QStringLiteral("two.log") });

    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString emptyZip = dir.filePath(QStringLiteral("empty.zip"));
    ASSERT_TRUE(zipDirectory(empty, emptyZip));
    // minizip's reader refuses an archive without entries, so check the end record itself: its signature
    // and zero entries, and nothing before it.
    QFile f(emptyZip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 22 bytes is the length of a ZIP end record without a comment.
    ASSERT_EQ(bytes.size(), 22);
    EXPECT_TRUE(bytes.startsWith(QByteArray("PK\x05\x06", 4)));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray(4, '\0')); // entries on this disk and in all
}

TEST(LogArchive, ArchiveThatCannotBeCreatedIsReported)
{
    QTemporaryDir dir;
    // The source exists, so the refusal comes from the missing target folders, which are not made
    // on the way.
    EXPECT_FALSE(zipDirectory(dir.path(), dir.filePath(QStringLiteral("no/such/folder/out.zip"))));
}
