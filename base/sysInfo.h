#pragma once
// What a kiosk device tells the manager about itself when it signs in, and descriptor flags.
#include <QList>
#include <QString>

// The hardware address of the first non-loopback network interface, up or not; empty when none.
QString firstHardwareAddress();
// Fills the three device texts: product, operating-system version and machine. Always true here.
bool collectDeviceIdentity(QString& product, QString& osVersion, QString& machine);
// The device texts for sign-in; on Linux the same as collectDeviceIdentity (the first argument is unused).
bool deviceIdentityForSignIn(int, QString& product, QString& osVersion, QString& machine);

bool setCloseOnExec(int fd);
bool setNonBlocking(int fd);

// One network interface as the hardware-address choice sees it.
struct NetInterfaceEntry {
    bool loopback;
    QString hardwareAddress;
};
QString firstHardwareAddressOf(const QList<NetInterfaceEntry>& interfaces);

// The facts the device texts are made of.
struct DeviceFacts {
    QString prettyProductName;
    QString productType;
    QString productVersion;
    QString buildCpuArchitecture;
    QString currentCpuArchitecture;
    QString kernelType;
    QString kernelVersion;
    QString hardwareAddress;
};
DeviceFacts currentDeviceFacts();
void deviceIdentityFrom(const DeviceFacts& facts, QString& product, QString& osVersion, QString& machine);
