// The media devices seam: the devices a program names, the module's place beside the executable, and a
// module that cannot be loaded (missing, or a library without the entry) answering no devices, logged
// once, without a second try.
#include "media/devices/qtMediaDevices.h"
#include "media/mediaDevices.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

namespace {

class MediaDevicesSeam : public ::testing::Test {
protected:
    void TearDown() override
    {
        mediadevices::setModulePathForTest(QString());
        mediadevices::use(linkedMediaDevices());
    }
};

TEST_F(MediaDevicesSeam, TheModuleIsLookedForInTheDecoderLibraryFolder)
{
    EXPECT_EQ(mediadevices::modulePathFor(QStringLiteral("/opt/palvek/bin")),
        QStringLiteral("/opt/palvek/lib/ostrelpalvek/libpalvek_devices.so"));
    EXPECT_EQ(mediadevices::modulePathFor(QStringLiteral("/usr/bin")),
        QStringLiteral("/usr/lib/ostrelpalvek/libpalvek_devices.so"));
}

TEST_F(MediaDevicesSeam, NamedDevicesAreAnsweredWithoutLoadingTheModule)
{
    EXPECT_EQ(mediadevices::devices(), linkedMediaDevices());
    EXPECT_FALSE(mediadevices::moduleLoaded());
}

TEST_F(MediaDevicesSeam, AModuleThatCannotBeLoadedGivesNoDevicesLoggedOnce)
{
    // A shared library of the build that is not the module: it loads but has no entry.
    const QString notTheModule = QCoreApplication::applicationDirPath() + QStringLiteral("/libpalvek_fake_decoder.so");
    ASSERT_TRUE(QFile::exists(notTheModule)) << notTheModule.toStdString();
    const QString cases[] = { QStringLiteral("/nonexistent/libpalvek_devices.so"), notTheModule };
    mediadevices::use(nullptr);
    for (const QString& path : cases) {
        testsupport::LogCapture log;
        mediadevices::setModulePathForTest(path);
        EXPECT_EQ(mediadevices::devices(), nullptr) << path.toStdString();
        EXPECT_EQ(mediadevices::devices(), nullptr) << path.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Media devices not available")), 1) << log.text().toStdString();
        EXPECT_FALSE(mediadevices::moduleLoaded());
        // What asks for a device gets none and goes on.
        EXPECT_EQ(mediadevices::qtAudioBackendFactory()(nullptr), nullptr);
    }
}

} // namespace
