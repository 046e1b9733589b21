#pragma once
// The plain-text report about this machine and the user's contact details that goes with support files,
// and its readers of the proc file system. Every reader takes its path as a parameter so tests can feed
// it fixtures; the defaults are the real files.
#include <QMap>
#include <QString>
#include <cstdint>

struct NetInterfaceInfo {
    QString name;
    QString address; // dotted IPv4
    int64_t bytesSent = 0;
    int64_t bytesReceived = 0;
};
using NetInterfaceMap = QMap<QString, NetInterfaceInfo>;

// One IPv4 address of an interface, as getifaddrs lists them.
struct InterfaceAddress {
    QString name;
    QString address;
};

struct SystemInfo {
    QString kernelType;
    QString kernelVersion;
    QString kernelRelease;
    QString cpuModel;

    // Kernel names from uname (unless told not to), the CPU model from the cpuinfo file; always true.
    bool readCpuInfo(const QString& cpuInfoPath = QStringLiteral("/proc/cpuinfo"), bool readUname = true);
    // "MemTotal" and "MemFree" with the kernel's unit; true only when both were found.
    static bool readMemInfo(QString& total, QString& free, const QString& path = QStringLiteral("/proc/meminfo"));
    // The IPv4 interfaces (not "lo") with their byte counts; true when there is at least one.
    static bool readNetDev(NetInterfaceMap& map, const QString& path = QStringLiteral("/proc/net/dev"));
    // The same over a given address list (getifaddrs' entries, in its order).
    static bool readNetDevFrom(NetInterfaceMap& map, const QList<InterfaceAddress>& addresses, const QString& path);
    // The machine's IPv4 interface addresses.
    static QList<InterfaceAddress> systemIPv4Addresses();
};

// Where the facts of a report come from; the defaults read this machine.
struct SystemReportSources {
    QString cpuInfoPath = QStringLiteral("/proc/cpuinfo");
    QString memInfoPath = QStringLiteral("/proc/meminfo");
    QString netDevPath = QStringLiteral("/proc/net/dev");
    QString diskPath = QStringLiteral("/");
    bool useSystemAddresses = true;
    QList<InterfaceAddress> addresses; // used when useSystemAddresses is false
    bool useUname = true; // false: the kernel names stay as the caller set them
    QString dataDirectory; // empty: appConfigDirectory()
};

// Writes "<data dir>MMM-dd-yyyy_hh-mm-ssap-sysinfo.txt" and returns its full path, or an empty text when
// the file cannot be created.
QString writeSystemInfoFile(SystemInfo& info, const QString& name, const QString& email, const QString& telephone,
    const QString& caseId, const QString& message, const SystemReportSources& sources = SystemReportSources());
