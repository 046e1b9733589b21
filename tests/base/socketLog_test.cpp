/*
 * Checks a log kept per socket, which takes the next number when it is made, gathers its lines in
 * memory and writes them to the log file as one block when it is destroyed. A line from addLine
 * carries the time, the log's number, the text and the place in the source, while addRawLine keeps
 * the text as given. Writing the block needs logging to be started first, and the file is read
 * after logging has stopped.
 */
#include "base/socketLog.h"

#include "base/logger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>
#include <thread>

TEST(SocketLog, NumbersFollowOnAcrossThreads)
{
    // The counter belongs to the whole process and earlier tests may have moved it, so the checks
    // are relative: if this log gets 5, the threads get 6 and 7 and the last log 8.
    const int32_t first = SocketLog().id();
    int32_t fromThreads[2] = {};
    std::thread a([&] { fromThreads[0] = SocketLog().id(); });
    std::thread b([&] { fromThreads[1] = SocketLog().id(); });
    a.join();
    b.join();
    const SocketLog next;
    // Either thread may come first, so the numbers are compared as a set. A number given out twice
    // would leave one element in the set and fail.
    EXPECT_EQ(std::set<int32_t>(fromThreads, fromThreads + 2), (std::set<int32_t> { first + 1, first + 2 }));
    EXPECT_EQ(next.id(), first + 3);
    EXPECT_GE(first, 1);
}

TEST(SocketLog, LineCarriesTimeNumberTextAndSourceBaseName)
{
    struct Case {
        const char* file;
        const char* shown;
    };
    // Both kinds of slash end a directory name, and the last one of either kind counts:
    // "mixed\x/y.cpp" gives "y.cpp".
    const Case cases[] = {
        { "a/b/c", "c" },
        { "plainName", "plainName" },
        { "dir\\sub\\win.cpp", "win.cpp" },
        { "mixed\\x/y.cpp", "y.cpp" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SocketLog log;
        log.addLine(QStringLiteral("Error: Timed out. Unable to validate socket"), c.file, 224);
        ASSERT_EQ(log.lineCount(), 1);
        const QString line = log.lines().first();
        EXPECT_TRUE(line.endsWith(
            QStringLiteral("Error: Timed out. Unable to validate socket [%1 224]").arg(QString::fromUtf8(c.shown))))
            << line.toStdString();
        // The time has milliseconds and an offset from UTC in the form +hh:mm. The captured digits
        // are then compared with the log's own number.
        const QRegularExpression shape(
            QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d\] \[ SOCKET (\d+) \] Error: )"));
        const QRegularExpressionMatch m = shape.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), log.id());
    }
}

TEST(SocketLog, CallerSourceRecordedAndPercentSignsKept)
{
    SocketLog log;
    // The addLine call must stay on the very next line, because its file and line default to the
    // place of the call.
    const int line = __LINE__ + 1;
    log.addLine(QStringLiteral("100% of %1 sent"));
    log.addRawLine(QStringLiteral("raw %2 line"));
    ASSERT_EQ(log.lineCount(), 2);
    const QString expected = QStringLiteral("] 100% of %1 sent [socketLog_test.cpp ") + QString::number(line) + "]";
    EXPECT_TRUE(log.lines()[0].endsWith(expected)) << log.lines()[0].toStdString();
    EXPECT_EQ(log.lines()[1], QStringLiteral("raw %2 line"));
    log.flush();
    EXPECT_EQ(log.lineCount(), 0);
}

// Blocks reach the log file as a line break and then each line; an empty log still writes its line break.
TEST(SocketLog, DestructionWritesOneBlock)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + QStringLiteral("/logs");
    ASSERT_TRUE(startLogging(dir, 0));
    QString first, second;
    {
        SocketLog log;
        log.addLine(QStringLiteral("connecting"), "x/net.cpp", 10);
        log.addLine(QStringLiteral("closed"), "x/net.cpp", 20);
        // The lines contain the time they were written and go away with the log, so they are
        // copied while it still exists.
        first = log.lines()[0];
        second = log.lines()[1];
    }
    {
        SocketLog empty;
    }
    stopLogging();

    QByteArray text;
    // The pattern may match more than one file, so their contents are joined before the search.
    for (const QString& f : QDir(dir).entryList({ QStringLiteral("*_log*.txt") }, QDir::Files)) {
        QFile file(dir + QLatin1Char('/') + f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        text += file.readAll();
    }
    const QByteArray block = "\r\n" + first.toLatin1() + "\r\n" + second.toLatin1() + "\r\n";
    EXPECT_EQ(text.count(block), 1) << text.toStdString();
    // The empty block's lone line break comes right after the first block, before the closing line.
    EXPECT_TRUE(text.contains(block + "\r\n[")) << text.toStdString();
}
