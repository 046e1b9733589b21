// The profile picture dialog at scale 1 and 1.5 under a private X server: idle with the account's
// picture, in the photo mode with a camera frame, and with the default picture; each saved to look at.
#include "media/videoBuffer.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/settings/editProfilePictureDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Five rounds of event processing let queued layout and paint work run, and follow-up events
// posted by that work too. The exposure check is an EXPECT, so a window that never appears marks
// the test failed but lets it go on.
void settle(QWidget* w)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

// For side 150 the ellipse fills a 75 by 75 square whose corner is at (37, 25). Neither colour
// occurs in the camera frame below, so the two pictures can't be confused.
QPixmap portrait(int side)
{
    QPixmap picture(side, side);
    picture.fill(QColor(0x30, 0x60, 0xa0));
    QPainter painter(&picture);
    painter.setBrush(QColor(0xf0, 0xc0, 0x90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(side / 4, side / 6, side / 2, side / 2));
    return picture;
}

TEST(ProfilePictureLook, IdlePhotoModeAndCleared)
{
    testsupport::runAtBothScales([] {
        EditProfilePictureDialog dialog(portrait(150), portrait(50), nullptr);
        dialog.setTakePhotoEnabled(true);
        dialog.show();
        settle(&dialog);
        const QImage idle = testsupport::savedPicture(&dialog, QStringLiteral("profile-picture-idle"));
        ASSERT_FALSE(idle.isNull());
        testsupport::expectTextsShown(&dialog, idle);

        QTest::mouseClick(dialog.form().pushButton_takePhoto, Qt::LeftButton);
        VideoBuffer frame;
        frame.m_image = QImage(640, 480, QImage::Format_RGB32);
        frame.m_image.fill(QColor(0x20, 0x80, 0x40));
        // The yellow square covers x 220 to 419 and y 140 to 339, so the frame's centre (320, 240)
        // lies well inside it. The painter is a temporary that ends with this statement, which
        // leaves the image free before the dialog gets it.
        QPainter(&frame.m_image).fillRect(QRect(220, 140, 200, 200), QColor(0xe0, 0xe0, 0x30));
        dialog.onVideoSample(&frame, 1);
        settle(&dialog);
        const QImage photo = testsupport::savedPicture(&dialog, QStringLiteral("profile-picture-photo-mode"));
        ASSERT_FALSE(photo.isNull());
        testsupport::expectTextsShown(&dialog, photo);
        // The large label shows the frame's centre.
        const QRect big = testsupport::inWindow(dialog.form().label_profilePicBig, &dialog);
        EXPECT_EQ(photo.pixelColor(big.center()), QColor(0xe0, 0xe0, 0x30));

        QTest::mouseClick(dialog.form().pushButton_clearPhoto, Qt::LeftButton);
        settle(&dialog);
        const QImage cleared = testsupport::savedPicture(&dialog, QStringLiteral("profile-picture-cleared"));
        ASSERT_FALSE(cleared.isNull());
        testsupport::expectTextsShown(&dialog, cleared);
        // This proves only that the yellow of the frame is gone from the same spot; which picture
        // replaced it is left to the saved image.
        EXPECT_NE(cleared.pixelColor(big.center()), QColor(0xe0, 0xe0, 0x30));
    });
}

} // namespace
