/*
 * Checks the report about user and machine that writeSystemInfoFile leaves in the data directory.
 * Fixture writes made-up processor, memory and network files to a temporary directory and points
 * the sources at them, so most of the report is known in advance. Lines with the time and the disk
 * size are not, so withVariablePartsBlanked checks their shape and blanks them before the whole
 * text is compared. The readers are also called directly, to see how they take incomplete input.
 */
#include "base/systemReport.h"

#include "support/logCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failed ASSERT returns from this helper and not from the calling test, and it compiles only in
// a function returning void. The file is closed on return, so the bytes can be read right after
// the call.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives empty bytes when the file cannot be opened, so a missing report shows up as a failed
// comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Has the layout of /proc/net/dev: two heading lines, then per interface eight receive numbers
// followed by eight transmit numbers. Bytes received are the first number and bytes sent the
// ninth, which gives 123456 and 654321 for eth0. wlan0 has counts but no address in Fixture, so it
// does not appear in the report.
const QByteArray kNetDev = "Inter-|   Receive                                                |  Transmit\n"
                           " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets\n"
                           "    lo: 5000 50 0 0 0 0 0 0 5000 50 0 0 0 0 0 0\n"
                           "  eth0: 123456 100 0 0 0 0 0 0 654321 200 0 0 0 0 0 0\n"
                           " wlan0: 1 1 0 0 0 0 0 0 2 2 0 0 0 0 0 0\n"
                           "docker0: 77 1 0 0 0 0 0 0 88 1 0 0 0 0 0 0\n";

// The directory and the files in it are deleted with this object, so it must outlive every use of
// the paths, including reading the finished report.
struct Fixture {
    QTemporaryDir dir;
    SystemReportSources sources;
    Fixture()
    {
        sources.cpuInfoPath = dir.filePath(QStringLiteral("cpuinfo"));
        sources.memInfoPath = dir.filePath(QStringLiteral("meminfo"));
        sources.netDevPath = dir.filePath(QStringLiteral("netdev"));
        // The disk is a real one, which is why its sizes are blanked before comparing.
        sources.diskPath = dir.path();
        // With both switches off, the addresses come from the list below and the kernel fields
        // stay as the test sets them.
        sources.useSystemAddresses = false;
        sources.useUname = false;
        sources.addresses = { { QStringLiteral("eth0"), QStringLiteral("10.0.0.1") },
            { QStringLiteral("lo"), QStringLiteral("127.0.0.1") },
            { QStringLiteral("eth0"), QStringLiteral("10.0.0.2") },
            { QStringLiteral("docker0"), QStringLiteral("172.17.0.1") } };
        sources.dataDirectory = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(sources.dataDirectory);
        // The second "model name" line stands for another processor; the report must show the
        // first.
        writeFile(sources.cpuInfoPath,
            "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
            "model name\t: second\n");
        writeFile(sources.memInfoPath, "MemTotal:       16318412 kB\nMemFree:         1234567 kB\nCached: 1 kB\n");
        writeFile(sources.netDevPath, kNetDev);
    }
};

// The date, time and disk lines depend on the moment and the disk: check their shape, then blank them.
QByteArray withVariablePartsBlanked(QByteArray report)
{
    // The patterns include the line ends, so a wrong line break fails too. A day below ten is
    // padded with a blank, hence [ 0-9] in front of the digit.
    const struct {
        const char* pattern;
        const char* blank;
    } rules[] = {
        { "Local Date/Time: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\r\n",
            "Local Date/Time: *\r\n" },
        { "UTC Date/Time: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4} GMT\r\n",
            "UTC Date/Time: *\r\n" },
        { "Disk Space: \\d+ Megabytes\r\n", "Disk Space: *\r\n" },
        { "Disk Free Space: \\d+ Megabytes\r\n", "Disk Free Space: *\r\n" },
    };
    // The byte order mark is taken off before the text is searched and put back on return, because
    // kHeader begins with it.
    const QByteArray bom = "\xEF\xBB\xBF";
    EXPECT_TRUE(report.startsWith(bom));
    QString text = QString::fromUtf8(report.mid(bom.size()));
    for (const auto& r : rules) {
        const QRegularExpression re(QLatin1String(r.pattern));
        // A line that does not fit its pattern is reported here and stays unblanked, so the
        // comparison that follows fails as well.
        EXPECT_TRUE(re.match(text).hasMatch()) << r.pattern << "\n" << text.toStdString();
        text.replace(re, QLatin1String(r.blank));
    }
    return bom + text.toUtf8();
}

// Compared byte for byte, so the blank before the line break in the title line belongs to it.
const QByteArray kHeader = "\xEF\xBB\xBF"
                           "********************************************************************************\r\n"
                           "********************************************************************************\r\n"
                           "**\r\n"
                           "**\r\n"
                           "**                       S y s t e m   I n f o r m a t i o n \r\n"
                           "**\r\n"
                           "**\r\n"
                           "********************************************************************************\r\n"
                           "********************************************************************************\r\n";

} // namespace

TEST(SystemReport, WholeReportFromFixtureFiles)
{
    Fixture f;
    SystemInfo info;
    info.kernelType = QStringLiteral("Linux");
    info.kernelVersion = QStringLiteral("#1 SMP");
    info.kernelRelease = QStringLiteral("6.1.0");
    // The call takes the e-mail address before the telephone number, while the report prints them
    // the other way round.
    const QString path = writeSystemInfoFile(info, QStringLiteral("Cara Ng"), QStringLiteral("cara@example.test"),
        QStringLiteral("+1 555"), QString(), QStringLiteral("Audio drops"), f.sources);
    ASSERT_FALSE(path.isEmpty());
    // The name is made of month, day, year and a twelve-hour time with am or pm, joined by
    // characters that are valid in file names.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[A-Z][a-z]{2}-\\d\\d-\\d{4}_\\d\\d-\\d\\d-\\d\\d[ap]m-sysinfo\\.txt$"))
            .match(QFileInfo(path).fileName())
            .hasMatch())
        << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(f.sources.dataDirectory).absoluteFilePath());

    // Interfaces come in order of name, docker0 before eth0, whatever their order in the sources.
    // Their lines end in a bare line feed, unlike the rest, and the comparison depends on it.
    const QByteArray expected = kHeader
        + "Name      : Cara Ng\r\n"
          "Telephone : +1 555\r\n"
          "Email     : cara@example.test\r\n"
          "Case ID   : ZOTA \r\n"
          "**                                The user msg\r\n"
          "Audio drops\r\n"
          "**                                The user msg\r\n"
          "Host IPAddress: \r\n"
          "\tdocker0:\t172.17.0.1\tRcv:\t77 Bytes\tSnd:\t88 Bytes\n"
          "\teth0:\t10.0.0.2\tRcv:\t123456 Bytes\tSnd:\t654321 Bytes\n"
          "Local Date/Time: *\r\n"
          "UTC Date/Time: *\r\n"
          "Kernel Type: Linux\r\n"
          "Kernel Version: #1 SMP\r\n"
          "Kernel Release: 6.1.0\r\n"
          "CPU:  Intel(R) Xeon(R) CPU @ 2.20GHz\r\n"
          "Physical Memory: 16318412 kB bytes\r\n"
          "Available Memory: 1234567 kB bytes\r\n"
          "Disk Space: *\r\n"
          "Disk Free Space: *\r\n";
    EXPECT_EQ(withVariablePartsBlanked(readFile(path)).toStdString(), expected.toStdString());
}

TEST(SystemReport, MissingFilesGiveUnknownAndLeaveBlocksOut)
{
    Fixture f;
    QFile::remove(f.sources.cpuInfoPath);
    QFile::remove(f.sources.memInfoPath);
    // With loopback as the sole address there is nothing to list, and the "Host IPAddress" heading
    // goes too. The memory lines are also left out, while the processor line stays and says
    // Unknown.
    f.sources.addresses = { { QStringLiteral("lo"), QStringLiteral("127.0.0.1") } };
    SystemInfo info;
    const QString path = writeSystemInfoFile(info, QString(), QString(), QString(), QString(), QString(), f.sources);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray expected = kHeader
        + "Name      : \r\n"
          "Telephone : \r\n"
          "Email     : \r\n"
          "Case ID   : ZOTA \r\n"
          "**                                The user msg\r\n"
          "\r\n"
          "**                                The user msg\r\n"
          "Local Date/Time: *\r\n"
          "UTC Date/Time: *\r\n"
          "Kernel Type: Unknown\r\n"
          "Kernel Version: Unknown\r\n"
          "Kernel Release: Unknown\r\n"
          "CPU: Unknown\r\n"
          "Disk Space: *\r\n"
          "Disk Free Space: *\r\n";
    EXPECT_EQ(withVariablePartsBlanked(readFile(path)).toStdString(), expected.toStdString());
}

TEST(SystemReport, ReadersOnTheirOwn)
{
    Fixture f;
    QString total, free;
    ASSERT_TRUE(SystemInfo::readMemInfo(total, free, f.sources.memInfoPath));
    EXPECT_EQ(total, QStringLiteral("16318412 kB"));
    EXPECT_EQ(free, QStringLiteral("1234567 kB"));
    // MemFree is missing here and SwapFree does not stand in for it, so the reader answers false.
    // The values are not checked after a failure, so they should not be relied on.
    writeFile(f.sources.memInfoPath, "MemTotal: 1 kB\nSwapFree: 2 kB\n");
    EXPECT_FALSE(SystemInfo::readMemInfo(total, free, f.sources.memInfoPath));
    EXPECT_FALSE(SystemInfo::readMemInfo(total, free, f.dir.filePath(QStringLiteral("none"))));

    NetInterfaceMap map;
    // False means that no interface was left to report once loopback was passed over.
    EXPECT_FALSE(SystemInfo::readNetDevFrom(
        map, { { QStringLiteral("lo"), QStringLiteral("127.0.0.1") } }, f.sources.netDevPath));
    // A short data line is skipped; the interface keeps zero counts.
    writeFile(f.sources.netDevPath, "h1\nh2\n  eth0: 1 2 3\n");
    // Three numbers are too few for a data line, yet the call succeeds because eth0 has an
    // address.
    ASSERT_TRUE(SystemInfo::readNetDevFrom(
        map, { { QStringLiteral("eth0"), QStringLiteral("10.1.1.1") } }, f.sources.netDevPath));
    EXPECT_EQ(map.value(QStringLiteral("eth0")).bytesReceived, 0);

    SystemInfo real;
    // Reads the running machine instead of the fixture. The kernel type is filled in by this call:
    // a SystemInfo left as made is reported as Unknown in the test above.
    EXPECT_TRUE(real.readCpuInfo());
    EXPECT_FALSE(real.kernelType.isEmpty());
}

TEST(SystemReport, UnwritableDirectoryGivesNoPathAndALogLine)
{
    Fixture f;
    // The parent directory does not exist either, and the report writer does not create it, so
    // opening the file fails.
    f.sources.dataDirectory = f.dir.filePath(QStringLiteral("missing/deeper"));
    // Has to exist before the call, so that it catches the line written during it.
    testsupport::LogCapture log;
    SystemInfo info;
    EXPECT_TRUE(writeSystemInfoFile(info, QString(), QString(), QString(), QString(), QString(), f.sources).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("unable to open sysinfo file:")), 1);
}
