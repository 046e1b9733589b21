#include "base/sysInfo.h"

#include <QNetworkInterface>
#include <QSysInfo>

#include <fcntl.h>

QString firstHardwareAddressOf(const QList<NetInterfaceEntry>& interfaces)
{
    for (const NetInterfaceEntry& entry : interfaces) {
        if (!entry.loopback)
            return entry.hardwareAddress;
    }
    return QString();
}

QString firstHardwareAddress()
{
    QList<NetInterfaceEntry> entries;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
        entries.append({ iface.flags().testFlag(QNetworkInterface::IsLoopBack), iface.hardwareAddress() });
    return firstHardwareAddressOf(entries);
}

DeviceFacts currentDeviceFacts()
{
    return { QSysInfo::prettyProductName(), QSysInfo::productType(), QSysInfo::productVersion(),
        QSysInfo::buildCpuArchitecture(), QSysInfo::currentCpuArchitecture(), QSysInfo::kernelType(),
        QSysInfo::kernelVersion(), firstHardwareAddress() };
}

void deviceIdentityFrom(const DeviceFacts& facts, QString& product, QString& osVersion, QString& machine)
{
    const QChar sep = QLatin1Char('_');
    product = facts.prettyProductName + sep + facts.productType + sep + facts.buildCpuArchitecture;
    osVersion = facts.productType + sep + facts.buildCpuArchitecture + QLatin1Char('v') + facts.productVersion;
    machine = facts.hardwareAddress + sep + facts.currentCpuArchitecture + sep + facts.kernelType + sep
        + facts.kernelVersion;
}

bool collectDeviceIdentity(QString& product, QString& osVersion, QString& machine)
{
    deviceIdentityFrom(currentDeviceFacts(), product, osVersion, machine);
    return true;
}

bool deviceIdentityForSignIn(int, QString& product, QString& osVersion, QString& machine)
{
    return collectDeviceIdentity(product, osVersion, machine);
}

bool setCloseOnExec(int fd)
{
    const int flags = fcntl(fd, F_GETFD);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFD, flags | FD_CLOEXEC) >= 0;
}

bool setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFL, flags | O_NONBLOCK) >= 0;
}
