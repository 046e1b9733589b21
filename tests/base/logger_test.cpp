/*
 * Exercises the path of a log line from a statement to a file on disk. The writer tests call the
 * file writer directly and look at names, numbering, roll-over, encoding and fallbacks. The Logger
 * tests post lines that a separate thread writes, so they read the files after the logger is
 * destroyed or stopped, or poll until the text appears. The start and stop tests also change
 * process-wide state, namely the message handler, the global logger and the filter rules, which
 * the fixture resets. Files are made in temporary directories.
 */
#include "base/logger.h"

#include "support/runUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using testsupport::runUntil;

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, so a missing file shows up as a failed
    // comparison of contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList logFilesIn(const QString& dir)
{
    // The second star also takes in numbered files such as "_log(1).txt". The order is by name,
    // which need not be the order in which the files were made.
    return QDir(dir).entryList({ QStringLiteral("*_log*.txt") }, QDir::Files, QDir::Name);
}

// Points HOME somewhere else for one scope.
class ScopedHome {
public:
    // The old value is saved by the initialiser, before the body replaces it. The environment
    // belongs to the whole process, so no other thread should be reading HOME during the scope.
    explicit ScopedHome(const QString& home)
        : m_old(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(home));
    }
    ~ScopedHome() { qputenv("HOME", m_old); }

private:
    QByteArray m_old;
};
} // namespace

TEST(LogSizeLimit, FloorAndDefault)
{
    // A limit below 4096 is replaced by the default and not raised to 4096: 4095 gives the
    // default, 4096 stays as it is.
    const std::pair<uint32_t, uint32_t> cases[] = {
        { 0, kDefaultLogSizeLimit },
        { 1000, kDefaultLogSizeLimit },
        { 4095, kDefaultLogSizeLimit },
        { 4096, 4096 },
        { 100000, 100000 },
        { kDefaultLogSizeLimit, kDefaultLogSizeLimit },
    };
    for (const auto& c : cases)
        EXPECT_EQ(effectiveLogSizeLimit(c.first), c.second) << c.first;
}

TEST(LogFileWriter, FileNamesCarryTimeAndPrefix)
{
    // The time is fixed, so the whole name can be compared. The time of day is written with
    // hyphens, and a prefix brings the leading "Palvek_" with it.
    const QDateTime t(QDate(2024, 5, 6), QTime(7, 8, 9));
    EXPECT_EQ(LogFileWriter::fileNameFor(QStringLiteral("/tmp/logs/"), QString(), t),
        QStringLiteral("/tmp/logs/2024-05-06T07-08-09_log.txt"));
    EXPECT_EQ(LogFileWriter::fileNameFor(QStringLiteral("/tmp/logs/"), QStringLiteral("room"), t),
        QStringLiteral("/tmp/logs/Palvek_room_2024-05-06T07-08-09_log.txt"));
}

TEST(LogFileWriter, SameSecondFilesGetANumber)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + QLatin1Char('/');
    // Retried when the clock crosses a second between the two opens.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt starts with an empty directory, as files of an earlier attempt would take
        // names and shift the number.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        LogFileWriter first;
        LogFileWriter second;
        // Both writers stay open, so the second finds the first one's name in use and must pick
        // another.
        first.open(dir, QString());
        second.open(dir, QString());
        const QString a = first.currentFileName();
        const QString b = second.currentFileName();
        ASSERT_TRUE(a.endsWith(QLatin1String("_log.txt"))) << a.toStdString();
        // Cutting four characters removes ".txt", so "x_log.txt" becomes "x_log(1).txt". Any other
        // name is taken as a change of second and leads to another attempt; three in a row fail
        // the test.
        if (b != a.left(a.size() - 4) + QLatin1String("(1).txt"))
            continue;
        EXPECT_TRUE(QFileInfo::exists(a));
        EXPECT_TRUE(QFileInfo::exists(b));
        EXPECT_FALSE(first.writingToStdout());
        return;
    }
    FAIL() << "second file was not numbered: " << logFilesIn(dir).join(QLatin1Char(' ')).toStdString();
}

TEST(LogFileWriter, RollsOverPastTheLimitAndKeepsEveryLine)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + QLatin1Char('/');
    LogFileWriter writer;
    writer.open(dir, QStringLiteral("r"));
    // Set after open, so the limit must take effect on a file already in use.
    writer.setSizeLimit(int32_t(kMinLogSizeLimit));
    const QString firstFile = writer.currentFileName();
    QByteArray expected;
    for (int i = 0; i < 12; ++i) {
        // 999 letters and the newline make 1000 bytes, with a different letter per line so that a
        // lost line can be named.
        const QString line = QString(999, QLatin1Char('a' + i)) + QLatin1Char('\n');
        writer.writeLine(line);
        expected += line.toLatin1();
    }
    writer.close();

    const QStringList files = logFilesIn(dir);
    // A file takes five lines: after four it holds 4000 bytes, not yet past 4096, and the fifth
    // brings it to 5000. Twelve lines therefore need three files, of 5, 5 and 2 lines.
    ASSERT_GE(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    QByteArray all;
    for (const QString& f : files) {
        const QByteArray bytes = readAll(dir + f);
        EXPECT_TRUE(f.startsWith(QLatin1String("Palvek_r_"))) << f.toStdString();
        // A file passes the limit by at most the line that took it over.
        EXPECT_LE(bytes.size(), int(kMinLogSizeLimit) + 1000) << f.toStdString();
        all += bytes;
    }
    EXPECT_EQ(readAll(firstFile).size(), 5000); // the sixth line went elsewhere once the file was past 4096
    // Rollovers within one second are numbered "(n)", which does not sort in creation order: compare lines.
    EXPECT_EQ(all.size(), expected.size());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(all.contains(QByteArray(999, char('a' + i)) + '\n')) << i;
}

TEST(LogFileWriter, WritesLatin1WithQuestionMarks)
{
    EXPECT_EQ(LogFileWriter::toLatin1Text(QStringLiteral("K\u00f6ln \u00fc")), QByteArray("K\xf6ln \xfc"));
    // The last replaced character is two UTF-16 units in a QString but must give one question
    // mark, not two. U+00FF is the highest character that is kept.
    EXPECT_EQ(LogFileWriter::toLatin1Text(QStringLiteral("a\u4e2db\U0001F600c\u00ff")), QByteArray("a?b?c\xff"));

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    LogFileWriter writer;
    writer.writeLine(QStringLiteral("before open\n")); // not enabled yet: nothing
    writer.open(tmp.path() + QLatin1Char('/'), QString());
    writer.writeLine(QStringLiteral("gr\u00fc\u00df \u4e2d\n"));
    // A block begins with an empty line and ends its lines with CR LF, whereas writeLine adds
    // nothing to the text it is given. The expected bytes below show both.
    writer.writeBlock({ QStringLiteral("one"), QStringLiteral("tw\u00f6") });
    writer.close();
    // The name must still be known after close, as it is the only way to find the file here.
    EXPECT_EQ(readAll(writer.currentFileName()), QByteArray("gr\xfc\xdf ?\n\r\none\r\ntw\xf6\r\n"));
}

TEST(LogFileWriter, FallsBackToHomeThenStandardOutput)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString blocker = tmp.path() + QLatin1String("/plainFile");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString unusable = blocker + QLatin1String("/logs/"); // below a file: never a directory

    const QString home = tmp.path() + QLatin1String("/home");
    {
        // The home directory does not exist yet, so the writer has to create it. The fallback name
        // has neither the time nor "Palvek_", only the prefix and "_log.txt".
        ScopedHome scoped(home);
        LogFileWriter writer;
        writer.open(unusable, QStringLiteral("room"));
        EXPECT_EQ(writer.currentFileName(), home + QLatin1String("/room_log.txt"));
        writer.writeLine(QStringLiteral("to home\n"));
        writer.close();
        EXPECT_EQ(readAll(home + QLatin1String("/room_log.txt")), QByteArray("to home\n"));

        LogFileWriter again; // the fallback name is made unique too
        again.open(unusable, QStringLiteral("room"));
        EXPECT_EQ(again.currentFileName(), home + QLatin1String("/room_log(1).txt"));
    }
    {
        // HOME now lies below a plain file as well, so both places fail and standard output is
        // left.
        ScopedHome scoped(blocker + QLatin1String("/home"));
        // Started before open, because open itself prints the notice of the failure that is
        // compared below.
        testing::internal::CaptureStdout();
        LogFileWriter writer;
        writer.open(unusable, QString());
        writer.writeLine(QStringLiteral("to stdout\n"));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(writer.writingToStdout());
        EXPECT_EQ(out,
            "FAILED to open log file \"" + (blocker + QLatin1String("/home/_log.txt")).toStdString()
                + "\"\nto stdout\n");
    }
}

TEST(LoggingConfiguration, RulesFromTheIniFile)
{
    // The rules that come first in the result even when the ini file is missing. A null path is
    // different: it gives no rules at all.
    const QString builtIn = QStringLiteral("qt.widgets.painting.info=false\nqt.widgets.painting.warning=true");
    EXPECT_EQ(loggingRulesFromIni(QString()), QString());
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    EXPECT_EQ(loggingRulesFromIni(tmp.path() + QLatin1String("/missing.ini")), builtIn);

    const QString ini = tmp.path() + QLatin1String("/palvek.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Stream Settings]\nwindow=8\n"
            "[Logging Configuration]\nLOG_ROOM_MESSAGING_ROOMS=12\ncontent.download.info=true\n"
            "network.info=false\nempty.rule=\n");
    f.close();
    const QString rules = loggingRulesFromIni(ini);
    EXPECT_TRUE(rules.startsWith(builtIn + QLatin1Char('\n'))) << rules.toStdString();
    const QStringList lines = rules.split(QLatin1Char('\n'));
    // Two built-in rules and two from the file. The entry in another group, the one starting with
    // LOG_ and the one without a value are left out. The file's rules come after the built-in
    // ones, and with Qt the later of two matching rules wins.
    EXPECT_EQ(lines.size(), 4) << rules.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("content.download.info=true")));
    EXPECT_TRUE(lines.contains(QStringLiteral("network.info=false")));
    EXPECT_FALSE(rules.contains(QLatin1String("LOG_ROOM_MESSAGING_ROOMS")));
    EXPECT_FALSE(rules.contains(QLatin1String("empty.rule")));
    EXPECT_FALSE(rules.contains(QLatin1String("window")));

    // The two categories are switched to the opposite of their defaults. Clearing the rules
    // afterwards shows those defaults again and keeps the change from reaching other tests.
    applyLoggingConfiguration(ini);
    EXPECT_TRUE(logCategoryContentDownload().isInfoEnabled());
    EXPECT_FALSE(logCategoryNetwork().isInfoEnabled());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(logCategoryContentDownload().isInfoEnabled());
    EXPECT_TRUE(logCategoryNetwork().isInfoEnabled());
}

namespace {
// Gives a test its own log directory and puts the process-wide logging state back.
class LoggerRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    void TearDown() override
    {
        // Runs also after a failed assertion and for tests that started nothing, which works
        // because stopping without a running logger does nothing. It comes before the temporary
        // directory is removed with the fixture.
        stopLogging();
        QLoggingCategory::setFilterRules(QString());
    }
    // Without a closing slash and not created here, so that adding the one and making the other is
    // left to the logger.
    QString dir() const { return m_tmp.path() + QLatin1String("/logs"); }
    QByteArray allLogText() const
    {
        QByteArray all;
        // Joined in order of name. With several files, the text need not be in the order of
        // writing.
        for (const QString& f : logFilesIn(dir()))
            all += readAll(dir() + QLatin1Char('/') + f);
        return all;
    }

    QTemporaryDir m_tmp;
};
} // namespace

TEST_F(LoggerRun, ConstructionNormalisesDirectoryAndLimit)
{
    {
        // The inner scope ends the logger before the files are read. Its destructor must write
        // what was posted, otherwise the comparison below would find too little.
        Logger logger(dir(), QString(), 1000);
        EXPECT_EQ(logger.directory(), dir() + QLatin1Char('/'));
        EXPECT_EQ(logger.sizeLimit(), kDefaultLogSizeLimit);
        EXPECT_TRUE(logger.prefix().isEmpty());
        EXPECT_TRUE(QFileInfo(dir()).isDir());
        // A newline is added only where the text has none, so both lines end with exactly one.
        logger.postLine(QStringLiteral("plain"));
        logger.postLine(QStringLiteral("ends\n"));
    }
    EXPECT_EQ(allLogText(), QByteArray("plain\nends\n"));

    const QString other = m_tmp.path() + QLatin1String("/other/");
    Logger prefixed(other, QStringLiteral("room"), 4096);
    EXPECT_EQ(prefixed.directory(), other);
    EXPECT_EQ(prefixed.sizeLimit(), 4096u);
    EXPECT_EQ(prefixed.prefix(), QStringLiteral("room"));
}

TEST_F(LoggerRun, StartWriteAndCloseThroughTheHandler)
{
    // Qt tells the current handler only when another is installed, so it is taken out and put back
    // at once. The same is done after the stop to show that the old handler has returned.
    QtMessageHandler before = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(before);

    ASSERT_TRUE(startLogging(dir(), 0));
    // A second start is refused, and the first logger goes on working.
    EXPECT_FALSE(startLogging(dir(), 0)); // once only
    ASSERT_NE(globalLogger(), nullptr);
    EXPECT_EQ(globalLogger()->sizeLimit(), kDefaultLogSizeLimit);

    VLOG << "hello \u00fc \u4e2d";
    qWarning("from qt %d", 7);
    qCInfo(logCategoryContentDownload) << "filtered out";
    // Bypasses the line format: the records appear without time, severity or thread, as a block of
    // their own.
    logLines({ QStringLiteral("rec1"), QStringLiteral("rec2") });
    stopLogging();
    EXPECT_EQ(globalLogger(), nullptr);
    stopLogging(); // a second close does nothing

    QtMessageHandler after = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(after);
    EXPECT_EQ(after, before);

    const QStringList files = logFilesIn(dir());
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d_log\.txt$)"))
                    .match(files.first())
                    .hasMatch())
        << files.first().toStdString();
    const QByteArray text = allLogText();
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 4) << text.toStdString();
    EXPECT_TRUE(lines[0].contains("[Info ][General]") && lines[0].endsWith("] hello \xfc ?")) << lines[0].toStdString();
    // Looks for the message anywhere after the prefix, because a source suffix can follow it.
    EXPECT_TRUE(lines[1].contains("[Warn ][default]") && lines[1].contains("] from qt 7")) << lines[1].toStdString();
    EXPECT_FALSE(text.contains("filtered out"));
    // The first newline ends the line before the block. The CR LF after it is the empty line that
    // opens the block.
    EXPECT_TRUE(text.contains("\n\r\nrec1\r\nrec2\r\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("]  --- close logger ---\n")) << text.toStdString();

    testing::internal::CaptureStdout();
    // With the logger gone, a statement falls back to standard output instead of being lost.
    VLOG << "after close";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Logging not initialized: "), std::string::npos);
}

TEST_F(LoggerRun, LinesFromManyThreadsAllArriveBeforeTheCloseLine)
{
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 500;
    ASSERT_TRUE(startLogging(dir(), 0));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesPerThread; ++i)
                vlogPrintf("t%d line %d", t, i);
        });
    // Joined before the stop, so the posts have returned by then and the closing line has to come
    // after them.
    for (auto& th : threads)
        th.join();
    stopLogging();

    const QList<QByteArray> lines = allLogText().split('\n');
    // 4 * 500 lines, the close line, and the empty piece that split gives after the last newline:
    // 2002 in total.
    ASSERT_EQ(lines.size(), kThreads * kLinesPerThread + 2); // the close line, then the empty tail
    // The number expected next from each thread. Lines of different threads may mix freely, but
    // within one thread the count must rise without a gap.
    std::vector<int> next(kThreads, 0);
    for (int i = 0; i < kThreads * kLinesPerThread; ++i) {
        const QByteArray msg = lines[i].mid(lines[i].indexOf("] t") + 3);
        const int t = msg.left(1).toInt();
        ASSERT_EQ(msg,
            QByteArray("%1 line %2").replace("%1", QByteArray::number(t)).replace("%2", QByteArray::number(next[t])));
        ++next[t]; // each thread's lines keep their order
    }
    EXPECT_TRUE(lines[kThreads * kLinesPerThread].endsWith(" --- close logger ---"));
}

TEST_F(LoggerRun, ThreadsStillLoggingAsTheLoggerClosesKeepTheirLinesInOrder)
{
    // Threads that post while the logger is taken away and deleted: a post under way then used the
    // deleted logger's thread.
    constexpr int kThreads = 4;
    ASSERT_TRUE(startLogging(dir(), 0));
    std::atomic<int> started { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &started] {
            // Runs until the global logger is gone. A thread can pass this check and post just
            // after the logger is taken away, which is the moment of interest.
            for (int i = 0; globalLogger(); ++i) {
                vlogPrintf("t%d line %d", t, i);
                if (i == 0)
                    started.fetch_add(1);
            }
        });
    // Waits until every thread has posted once. Without this, the logger could close before a
    // thread ran, and the check for at least one line per thread would fail by chance.
    while (started.load() < kThreads)
        std::this_thread::yield();
    testing::internal::CaptureStdout(); // a line posted after the close goes there
    stopLogging();
    for (auto& th : threads)
        th.join();
    testing::internal::GetCapturedStdout();

    // What reached the file is, for each thread, its first lines in order, and the close line is there.
    const QList<QByteArray> lines = allLogText().split('\n');
    // The file may miss the end of a thread's sequence, since late lines go to standard output,
    // but not a line in the middle: a gap makes the expected number differ.
    std::vector<int> next(kThreads, 0);
    bool closed = false;
    for (const QByteArray& line : lines) {
        if (line.endsWith(" --- close logger ---")) {
            closed = true;
            continue;
        }
        const int at = line.indexOf("] t");
        // Skips pieces that are no thread's line, such as the empty one after the last newline.
        if (at < 0)
            continue;
        const QByteArray msg = line.mid(at + 3);
        const int t = msg.left(1).toInt();
        ASSERT_EQ(msg,
            QByteArray("%1 line %2").replace("%1", QByteArray::number(t)).replace("%2", QByteArray::number(next[t])));
        ++next[t];
    }
    EXPECT_TRUE(closed);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_GT(next[t], 0) << "thread " << t;
}

TEST_F(LoggerRun, SizeLimitReachesTheThreadAndRollsOver)
{
    {
        // The limit is given to the constructor, while the writing happens on the logger's thread,
        // so the roll-over proves that it arrived there. The scope ends before the files are
        // counted.
        Logger logger(dir(), QString(), kMinLogSizeLimit);
        for (int i = 0; i < 12; ++i)
            logger.postLine(QString(999, QLatin1Char('a' + i)));
    }
    const QStringList files = logFilesIn(dir());
    EXPECT_GE(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    const QByteArray all = allLogText();
    // Each posted line has 999 letters, and the logger adds the newline.
    EXPECT_EQ(all.size(), 12 * 1000);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(all.contains(QByteArray(999, char('a' + i)) + '\n')) << i;
}

// The exit clean-up runs on the GUI thread while the logging thread writes: the name it reads is the
// file being written, also after a roll-over.
TEST_F(LoggerRun, TheRunningFileNameIsReadableFromAnotherThread)
{
    // Stays alive to the end of the test, so the files are read while the logger's thread may
    // still be writing. That is why the test polls and does not simply wait for a destructor.
    Logger logger(dir(), QString(), kMinLogSizeLimit);
    for (int i = 0; i < 12; ++i)
        logger.postLine(QString(999, QLatin1Char('a' + i)));
    // The twelfth line is the second in the third file, which then holds 2000 bytes. No roll-over
    // follows, so the name has settled once this line is seen.
    const QByteArray last = QByteArray(999, char('a' + 11)) + '\n';
    QString holder; // the file the last line went to
    ASSERT_TRUE(runUntil([&] {
        for (const QString& f : logFilesIn(dir()))
            if (readAll(dir() + QLatin1Char('/') + f).contains(last))
                holder = dir() + QLatin1Char('/') + f;
        return !holder.isEmpty();
    }));
    EXPECT_GE(logFilesIn(dir()).size(), 3);
    // Compared in canonical form, so a different spelling of the path or a symbolic link does not
    // matter. For a file that does not exist the canonical path is empty and can't equal the
    // holder's.
    EXPECT_EQ(QFileInfo(runningLogFileName()).canonicalFilePath(), QFileInfo(holder).canonicalFilePath());
}
