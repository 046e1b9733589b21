/*
 * Gathers facts about the machine and writes them, with the user's contact details and message,
 * into a text file. writeSystemInfoFile drives the work: it first fills the caller's SystemInfo
 * with kernel and CPU names, writes the header block, then asks the interface and memory readers
 * for their values as it reaches those sections. A source that cannot be read does not stop the
 * report; its lines are left out, say "Unknown" or show zero. Only a failure to open the output
 * file ends it early, with an empty result.
 */
#include "base/systemReport.h"

#include "base/log.h"
#include "base/platform.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

namespace {

// Keys are compared over this many leading characters, so each number must equal the length of the
// literal it goes with. For the CPU line the cut also drops what stands between name and colon:
// "model name\t" cut to 10 characters is "model name".
constexpr int kMemTotalKeyChars = 8;
constexpr int kMemFreeKeyChars = 7;
constexpr int kModelNameKeyChars = 10;
constexpr int kNetDevHeaderLines = 2;
// One more than kNetDevSentField, the highest index read, so a line that passes this test has both
// counters.
constexpr int kNetDevMinFields = 9;
constexpr int kNetDevSentField = 8;

const char* const kCrLf = "\r\n";

// The text after the first colon up to the next one, without its last character (the line end).
QString valueAfterColon(const QString& line)
{
    // For "MemFree:  512 kB\n" the colon is at 7 and no second one follows, so the result is "
    // 512 kB" with its leading blanks; readMemInfo trims them.
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    const int next = line.indexOf(QLatin1Char(':'), colon + 1);
    QString value = next < 0 ? line.mid(colon + 1) : line.mid(colon + 1, next - colon - 1);
    value.chop(1);
    return value;
}

QString keyOf(const QString& line)
{
    const int colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? line : line.left(colon);
}

} // namespace

bool SystemInfo::readCpuInfo(const QString& cpuInfoPath, bool readUname)
{
    struct utsname names;
    // When uname is skipped or fails, the three kernel fields keep what the caller put there.
    if (readUname && uname(&names) == 0) {
        kernelType = QString::fromLocal8Bit(names.sysname);
        kernelVersion = QString::fromLocal8Bit(names.version);
        kernelRelease = QString::fromLocal8Bit(names.release);
    }
    QFile file(cpuInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine());
        if (keyOf(line).left(kModelNameKeyChars) == QLatin1String("model name")) {
            // Not trimmed: the blank after the colon stays, as the report has always shown it.
            cpuModel = valueAfterColon(line);
            // cpuinfo repeats this line for each processor; the first one stands for the machine.
            break;
        }
    }
    return true;
}

bool SystemInfo::readMemInfo(QString& total, QString& free, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int found = 0;
    while (!file.atEnd() && found < 2) {
        const QString line = QString::fromLocal8Bit(file.readLine());
        const QString key = keyOf(line);
        if (key.left(kMemTotalKeyChars) == QLatin1String("MemTotal")) {
            total = valueAfterColon(line).trimmed();
            ++found;
        } else if (key.left(kMemFreeKeyChars) == QLatin1String("MemFree")) {
            free = valueAfterColon(line).trimmed();
            ++found;
        }
    }
    // On false, one of the two texts may already have been changed, so use them only on true.
    return found == 2;
}

QList<InterfaceAddress> SystemInfo::systemIPv4Addresses()
{
    QList<InterfaceAddress> out;
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // ifa_addr is null for an interface without an address, so it is tested before the family,
        // and the family before the cast to sockaddr_in below.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const struct sockaddr_in*>(entry->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            continue;
        // Both texts are copied here, so the entries stay valid after freeifaddrs.
        out.append({ QString::fromLocal8Bit(entry->ifa_name), QString::fromLatin1(text) });
    }
    freeifaddrs(list);
    return out;
}

bool SystemInfo::readNetDevFrom(NetInterfaceMap& map, const QList<InterfaceAddress>& addresses, const QString& path)
{
    // The address list decides which interfaces exist; the file only fills in counters for names
    // already in the map. The map is not cleared first, so entries the caller left in it count
    // towards the result.
    for (const InterfaceAddress& a : addresses) {
        if (a.name == QLatin1String("lo"))
            continue;
        // A second IPv4 address of the same interface replaces the first.
        map.insert(a.name, NetInterfaceInfo { a.name, a.address, 0, 0 });
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        int lineNo = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromLocal8Bit(file.readLine());
            if (lineNo++ < kNetDevHeaderLines)
                continue;
            const QStringList parts = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
            if (parts.size() < 2)
                continue;
            // The kernel pads names with blanks to line them up; untrimmed, they would not match
            // the map's keys.
            const QString name = parts.at(0).trimmed();
            auto it = map.find(name);
            if (it == map.end())
                continue;
            const QStringList fields = parts.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < kNetDevMinFields)
                continue;
            // "eth0: 1200 10 0 0 0 0 0 0 3400 ..." gives 1200 received (field 0) and 3400 sent
            // (field 8). Text that is not a number becomes 0.
            it->bytesReceived = fields.at(0).trimmed().toLongLong();
            it->bytesSent = fields.at(kNetDevSentField).trimmed().toLongLong();
        }
    }
    // Also true when the file could not be opened; the interfaces then keep their zero counts.
    return !map.isEmpty();
}

bool SystemInfo::readNetDev(NetInterfaceMap& map, const QString& path)
{
    return readNetDevFrom(map, systemIPv4Addresses(), path);
}

QString writeSystemInfoFile(SystemInfo& info, const QString& name, const QString& email, const QString& telephone,
    const QString& caseId, const QString& message, const SystemReportSources& sources)
{
    info.readCpuInfo(sources.cpuInfoPath, sources.useUname);

    const QString dir
        = withTrailingSlash(sources.dataDirectory.isEmpty() ? appConfigDirectory() : sources.dataDirectory);
    // Taken once, so that the file name and both date lines in the report show the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // Month and am/pm texts follow the system locale, and "hh" with "ap" is the 12-hour clock:
    // 14:05:09 becomes 02-05-09 plus the pm text. A second report within the same second gets the
    // same name and replaces the first.
    const QString path = dir + QLocale::system().toString(now, QStringLiteral("MMM-dd-yyyy_hh-mm-ssap"))
        + QStringLiteral("-sysinfo.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        VLOG << "unable to open sysinfo file:" << path;
        return QString();
    }
    QTextStream out(&file);
    // Codec and byte order mark must be set before the first output, as the mark goes at the very
    // start of the file.
    out.setCodec("UTF-8");
    out.setGenerateByteOrderMark(true);
    const QString stars(80, QLatin1Char('*'));
    const QString userMsg = QStringLiteral("**") + QString(32, QLatin1Char(' ')) + QStringLiteral("The user msg");
    auto line = [&out](const QString& text) { out << text << kCrLf; };

    line(stars);
    line(stars);
    line(QStringLiteral("**"));
    line(QStringLiteral("**"));
    line(QStringLiteral("**") + QString(23, QLatin1Char(' ')) + QStringLiteral("S y s t e m   I n f o r m a t i o n "));
    line(QStringLiteral("**"));
    line(QStringLiteral("**"));
    line(stars);
    line(stars);
    line(QStringLiteral("Name      : ") + name);
    line(QStringLiteral("Telephone : ") + telephone);
    line(QStringLiteral("Email     : ") + email);
    line(QStringLiteral("Case ID   : ZOTA ") + caseId);
    line(userMsg);
    line(message);
    line(userMsg);

    NetInterfaceMap interfaces;
    const bool haveInterfaces = sources.useSystemAddresses
        ? SystemInfo::readNetDev(interfaces, sources.netDevPath)
        : SystemInfo::readNetDevFrom(interfaces, sources.addresses, sources.netDevPath);
    if (haveInterfaces) {
        line(QStringLiteral("Host IPAddress: "));
        // QMap iterates in key order, so interfaces appear sorted by name, not in the order of the
        // address list.
        for (const NetInterfaceInfo& i : interfaces) {
            // These lines have always ended in LF alone.
            out << '\t' << i.name << ":\t" << i.address << "\tRcv:\t" << i.bytesReceived << " Bytes\tSnd:\t"
                << i.bytesSent << " Bytes\n";
        }
    }
    line(QStringLiteral("Local Date/Time: ") + now.toString(Qt::TextDate));
    line(QStringLiteral("UTC Date/Time: ") + now.toUTC().toString(Qt::TextDate));
    auto orUnknown = [](const QString& v) { return v.isEmpty() ? QStringLiteral("Unknown") : v; };
    line(QStringLiteral("Kernel Type: ") + orUnknown(info.kernelType));
    line(QStringLiteral("Kernel Version: ") + orUnknown(info.kernelVersion));
    line(QStringLiteral("Kernel Release: ") + orUnknown(info.kernelRelease));
    line(QStringLiteral("CPU: ") + orUnknown(info.cpuModel));
    QString total;
    QString free;
    if (SystemInfo::readMemInfo(total, free, sources.memInfoPath)) {
        line(QStringLiteral("Physical Memory: ") + total + QStringLiteral(" bytes"));
        line(QStringLiteral("Available Memory: ") + free + QStringLiteral(" bytes"));
    }
    uint64_t sizeMb = 0;
    uint64_t freeMb = 0;
    struct statvfs disk;
    if (statvfs(sources.diskPath.toLocal8Bit().constData(), &disk) == 0) {
        // The block counts are in units of f_frsize, with f_bsize standing in when that is 0.
        // Widening before the product keeps it from overflowing where the fields are 32 bits wide.
        // The shift by 20 turns bytes into megabytes: 4096 * 2621440 >> 20 is 10240. If statvfs
        // fails, both figures stay 0 and are still printed.
        sizeMb = (uint64_t(disk.f_frsize ? disk.f_frsize : disk.f_bsize) * uint64_t(disk.f_blocks)) >> 20;
        freeMb = (uint64_t(disk.f_frsize ? disk.f_frsize : disk.f_bsize) * uint64_t(disk.f_bfree)) >> 20;
    }
    line(QStringLiteral("Disk Space: ") + QString::number(sizeMb) + QStringLiteral(" Megabytes"));
    line(QStringLiteral("Disk Free Space: ") + QString::number(freeMb) + QStringLiteral(" Megabytes"));
    out.flush();
    file.close();
    return path;
}
