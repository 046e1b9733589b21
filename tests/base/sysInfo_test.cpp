/*
 * Checks the texts that identify a machine at sign-in and two helpers that set flags on file
 * descriptors. firstHardwareAddressOf and deviceIdentityFrom work on values passed in, so they are
 * tested with fixed facts; the same texts are then gathered from the running machine and compared
 * with what Qt reports.
 */
#include "base/sysInfo.h"

#include <gtest/gtest.h>

#include <QSysInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(SysInfo, FirstNonLoopbackInterfaceGivesTheAddress)
{
    // The flag is true for a loopback interface, and it alone decides which entries are passed
    // over, not the address of zeros.
    const struct {
        QList<NetInterfaceEntry> interfaces;
        QString address;
    } cases[] = {
        { {}, "" },
        { { { true, "00:00:00:00:00:00" } }, "" },
        { { { true, "00:00:00:00:00:00" }, { false, "02:FC:00:00:00:01" }, { false, "AA:74:74:60:73:83" } },
            "02:FC:00:00:00:01" },
        { { { false, "B2:49:96:B6:E4:D0" }, { true, "00:00:00:00:00:00" } }, "B2:49:96:B6:E4:D0" },
        // The first non-loopback interface counts even when it reports no address.
        { { { false, "" }, { false, "02:FC:00:00:00:01" } }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstHardwareAddressOf(c.interfaces), c.address) << c.interfaces.size();
}

TEST(SysInfo, DeviceTextsJoinTheFacts)
{
    // The facts are given by position, so a new member in the middle of DeviceFacts would shift
    // the values after it.
    DeviceFacts facts { "Debian GNU/Linux 12 (bookworm)", "debian", "12", "x86_64", "x86_64", "linux", "6.1.0-9-amd64",
        "02:FC:00:00:00:01" };
    QString product, osVersion, machine;
    deviceIdentityFrom(facts, product, osVersion, machine);
    EXPECT_EQ(product, "Debian GNU/Linux 12 (bookworm)_debian_x86_64");
    EXPECT_EQ(osVersion, "debian_x86_64v12");
    EXPECT_EQ(machine, "02:FC:00:00:00:01_x86_64_linux_6.1.0-9-amd64");

    // Empty parts keep their separators.
    facts.hardwareAddress.clear();
    facts.productVersion.clear();
    deviceIdentityFrom(facts, product, osVersion, machine);
    EXPECT_EQ(machine, "_x86_64_linux_6.1.0-9-amd64");
    EXPECT_EQ(osVersion, "debian_x86_64v");
}

TEST(SysInfo, DeviceIdentityOfThisMachine)
{
    QString product, osVersion, machine;
    // The expected texts contain x86_64, so this test is tied to machines of that kind.
    ASSERT_TRUE(deviceIdentityForSignIn(0, product, osVersion, machine));
    EXPECT_EQ(osVersion, QSysInfo::productType() + "_x86_64v" + QSysInfo::productVersion());
    EXPECT_TRUE(product.endsWith("_x86_64")) << qPrintable(product);
    EXPECT_EQ(machine, firstHardwareAddress() + "_x86_64_linux_" + QSysInfo::kernelVersion());
    // In the private test network only loopback exists, so the machine text starts with "_" there.
    if (firstHardwareAddress().isEmpty()) {
        EXPECT_TRUE(machine.startsWith('_'));
    }

    QString p2, o2, m2;
    ASSERT_TRUE(collectDeviceIdentity(p2, o2, m2));
    EXPECT_EQ(p2, product);
    EXPECT_EQ(o2, osVersion);
    EXPECT_EQ(m2, machine);
}

TEST(SysInfo, DescriptorFlags)
{
    // Each flag is set on one end of the pipe and the other end is checked to be untouched.
    // O_NONBLOCK is read with F_GETFL and FD_CLOEXEC with F_GETFD, since they are kept in separate
    // sets of flags.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_TRUE(setNonBlocking(fds[0]));
    EXPECT_TRUE(fcntl(fds[0], F_GETFL) & O_NONBLOCK);
    EXPECT_FALSE(fcntl(fds[1], F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(setCloseOnExec(fds[1]));
    EXPECT_TRUE(fcntl(fds[1], F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(fcntl(fds[0], F_GETFD) & FD_CLOEXEC);
    // Nothing may be opened between here and the checks below: the system hands out the lowest
    // free number again, and the calls would then succeed.
    close(fds[0]);
    close(fds[1]);

    // A closed descriptor answers false.
    EXPECT_FALSE(setNonBlocking(fds[0]));
    EXPECT_FALSE(setCloseOnExec(fds[1]));
    EXPECT_FALSE(setNonBlocking(-1));
}

} // namespace
