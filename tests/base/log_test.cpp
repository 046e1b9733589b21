/*
 * Drives the logging statements and the line formatter and compares the text that results. In the
 * fixture's tests a statement goes through the installed message handler to a capture object, from
 * which the lines are read back. Some tests call the formatter directly to control the source
 * position and severity. The last two tests run without the fixture, because they need the state
 * with no line sink and a process that may die.
 */
#include "base/log.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Connects the message handler to a capture for one test. The handler and the filter rules belong
// to the whole process, so both must be put back, or later tests would log through them.
class LogStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capture exists before the handler is installed and is removed after the handler is
        // gone, so a message handled in between has somewhere to go.
        m_capture.emplace();
        m_previousHandler = qInstallMessageHandler(logMessageHandler);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        m_capture.reset();
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines() const { return m_capture->lines(); }
    // The text after the "[time][severity][category][thread] " prefix.
    static QString messageOf(const QString& line) { return line.mid(line.indexOf(QLatin1String("] ")) + 2); }

    std::optional<testsupport::LogCapture> m_capture;

private:
    QtMessageHandler m_previousHandler = nullptr;
};
} // namespace

TEST_F(LogStatements, LineHasTimeSeverityCategoryAndThread)
{
    VLOG << "value " << 5;
    ASSERT_EQ(lines().size(), 1);
    // The severity is padded to five characters, hence the blank after Info. The digits in the
    // last bracket are captured for comparison with the thread.
    const QRegularExpression form(QStringLiteral(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d\]\[Info \]\[General\]\[(\d+)\] value 5$)"));
    const auto match = form.match(lines().first());
    ASSERT_TRUE(match.hasMatch()) << lines().first().toStdString();
    // The thread field is the kernel's thread number, not a pthread or Qt handle.
    EXPECT_EQ(match.captured(1).toLong(), long(syscall(SYS_gettid)));
}

TEST_F(LogStatements, StreamAppendsEveryKindWithoutSeparators)
{
    {
        VLOG;
    }
    {
        // A null pointer and a null string count as nothing appended, so the line stays unwritten
        // like the bare statement above.
        VLogLine(__FILE_NAME__, __LINE__).appendUtf8(nullptr).appendString(QString());
    }
    EXPECT_TRUE(lines().isEmpty()); // nothing appended, nothing written

    VLogLine(__FILE_NAME__, __LINE__)
        .appendUtf8("K\xc3\xb6ln ")
        .appendWide(L"\u20ac")
        .appendWide(nullptr)
        .appendString(QStringLiteral("|"))
        .appendBool(true)
        .appendBool(false)
        .appendInt(-42)
        .appendUInt(4294967295u)
        .appendInt64(-9000000000LL)
        .appendUInt64(18446744073709551615ull);
    ASSERT_EQ(lines().size(), 1);
    // The numbers run together as -42, 4294967295, -9000000000 and 18446744073709551615. The last
    // three do not fit a signed 32-bit integer, so a value narrowed on its way would show. The
    // null wide text between the euro sign and the bar adds nothing.
    EXPECT_EQ(messageOf(lines().first()),
        QStringLiteral("K\u00f6ln \u20ac|TrueFalse-424294967295-900000000018446744073709551615"));
}

TEST_F(LogStatements, PrintfFormsAndCuts)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
    // Unlike a stream statement with nothing appended, an empty format still writes a line, made
    // of the prefix alone.
    vlogPrintf("");
#pragma GCC diagnostic pop
    vlogPrintf("%s=%d", "n", 3);
    const std::string longText(700, 'x');
    vlogPrintf("%s", longText.c_str());
    ASSERT_EQ(lines().size(), 3);
    EXPECT_TRUE(lines()[0].endsWith(QLatin1String("] "))) << lines()[0].toStdString();
    EXPECT_EQ(messageOf(lines()[0]), QString());
    EXPECT_EQ(messageOf(lines()[1]), QStringLiteral("n=3"));
    // One byte of the buffer is for the closing zero, so the 700 characters are cut to the buffer
    // size less one. This holds only while that is no more than 700.
    EXPECT_EQ(messageOf(lines()[2]), QString(kLogPrintfBufferBytes - 1, QLatin1Char('x')));
}

TEST_F(LogStatements, KnownNoiseIsDropped)
{
    // The flag tells whether the line is kept. The match is narrow: it depends on letter case, and
    // the message about pixel size is dropped while the similar one about point size stays.
    const std::pair<const char*, bool> cases[] = {
        { "libpng warning: iCCP: known incorrect sRGB profile", false },
        { "QSoundEffect(qaudio): Error decoding source file:///x.wav", false },
        { "QFont::setPixelSize: Pixel size <= 0 (0)", false },
        { "QFont::setPointSize: Point size <= 0 (0)", true },
        { "LIBPNG WARNING in upper case", true },
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the count is that of one message and not a running total.
        m_capture->clear();
        qWarning("%s", c.first);
        EXPECT_EQ(lines().size(), c.second ? 1 : 0) << c.first;
    }
}

TEST_F(LogStatements, SourceSuffixOnlyForPaths)
{
    struct Case {
        const char* file;
        int line;
        const char* suffix;
    };
    // The suffix is the part after the last slash or backslash, then the line number, which may be
    // 0. A name without a separator gets no suffix, nor does a null file.
    const Case cases[] = {
        { "/src/palvek/base/objMsg.cpp", 12, " [objMsg.cpp 12]" },
        { "C:\\work\\qt\\qwidget.cpp", 3, " [qwidget.cpp 3]" },
        { "relative/dir/a.cpp", 0, " [a.cpp 0]" },
        { "bare.cpp", 40, "" },
        { nullptr, 7, "" },
    };
    for (const Case& c : cases) {
        // The context is made by hand, as the file and line of a real statement would depend on
        // where the sources are built.
        const QMessageLogContext context(c.file, c.line, nullptr, "qt.test");
        const QString line = formatLogLine(QtWarningMsg, context, QStringLiteral("msg"));
        EXPECT_TRUE(line.endsWith(QStringLiteral("] msg") + QLatin1String(c.suffix))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String("][Warn ][qt.test]["))) << line.toStdString();
    }
}

TEST_F(LogStatements, SeverityNames)
{
    const std::pair<QtMsgType, const char*> cases[] = {
        { QtDebugMsg, "[Debug]" },
        { QtWarningMsg, "[Warn ]" },
        { QtCriticalMsg, "[Error]" },
        { QtFatalMsg, "[Fatal]" },
        { QtInfoMsg, "[Info ]" },
    };
    // The bare file name keeps a source suffix out of the line.
    const QMessageLogContext context("x.cpp", 1, nullptr, "general");
    for (const auto& c : cases)
        EXPECT_TRUE(formatLogLine(c.first, context, QStringLiteral("m")).contains(QLatin1String(c.second))) << c.second;
}

TEST_F(LogStatements, CategoriesFollowTheirLevelsAndRules)
{
    // With no rules set, these three are below what their categories let through. A warning in
    // content.download and an info in network pass, so the two groups together fix the default
    // levels.
    qCInfo(logCategoryContentDownload) << "download info";
    qCInfo(logCategoryAudioWebrtc) << "webrtc info";
    qCDebug(logCategoryGeneral) << "general debug";
    EXPECT_TRUE(lines().isEmpty()) << lines().join(QLatin1Char('\n')).toStdString();

    qCWarning(logCategoryContentDownload) << "download warning";
    qCInfo(logCategoryNetwork) << "network info";
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines()[0].contains(QLatin1String("[Warn ][content.download]")));
    EXPECT_TRUE(lines()[1].contains(QLatin1String("[Info ][network]")));

    const std::pair<const QLoggingCategory& (*)(), const char*> names[] = {
        { logCategoryGeneral, "general" },
        { logCategoryNetwork, "network" },
        { logCategoryAudio, "audio" },
        { logCategoryVideo, "video" },
        { logCategoryContent, "content" },
        { logCategoryChat, "chat" },
        { logCategoryAppshare, "appshare" },
        { logCategoryAudioCallback, "audio.callback" },
        { logCategoryAudioWebrtc, "audio.webrtc" },
        { logCategoryContentDownload, "content.download" },
    };
    for (const auto& n : names)
        EXPECT_STREQ(n.first().categoryName(), n.second);

    // The rules open content.download for info and close general. The third statement must still
    // appear, since VLOG does not ask the category: its line says General with a capital, unlike
    // the category's own name.
    QLoggingCategory::setFilterRules(QStringLiteral("content.download.info=true\ngeneral.info=false"));
    m_capture->clear();
    qCInfo(logCategoryContentDownload) << "download info";
    qCInfo(logCategoryGeneral) << "general info";
    VLOG << "statements ignore the rules";
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines()[0].contains(QLatin1String("download info")));
    EXPECT_TRUE(lines()[1].contains(QLatin1String("[General]")));
}

TEST(LogWithoutWriter, PrintsToStandardOutput)
{
    // Holds only if no earlier test in the process left a sink behind; with one in place the line
    // would go there and not to standard output.
    ASSERT_EQ(logLineSink(), nullptr);
    testing::internal::CaptureStdout();
    VLOG << "early line";
    const std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so nothing may be printed
    // before the notice.
    EXPECT_EQ(out.rfind("Logging not initialized: [", 0), 0u) << out;
    EXPECT_NE(out.find("[Info ][General]"), std::string::npos) << out;
    EXPECT_NE(out.find("] early line\r\n"), std::string::npos) << out;
}

TEST(AbendDeathTest, LogsReasonAndAborts)
{
    // The statement runs in a child process, so the abort does not end the test run. The second
    // argument is a pattern looked for in the child's standard error.
    EXPECT_DEATH(abend("Please don't do that"),
        "Application thread has requested an abrupt ending, because:Please don't do that");
}
