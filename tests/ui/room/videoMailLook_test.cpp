// The video-message dialog at scale 1 and 1.5: recording idle and recording, playback and the transfer
// view, as pictures to look at, with checks that the dialog takes its scaled size and its controls lie
// inside it where they belong.
#include "protocol/roomRoles.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/sharedFonts.h"
#include "videoMailSupport.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>

using namespace vmtest;

namespace {

// A part may sit several levels down, so its top left corner is mapped into the window's
// coordinates before the whole rectangle is tested. The part must be a descendant of the window,
// as mapTo requires.
void expectInside(QWidget* window, QWidget* part)
{
    SCOPED_TRACE(part->accessibleName().toStdString());
    EXPECT_TRUE(window->rect().contains(QRect(part->mapTo(window, QPoint(0, 0)), part->size())));
}

// Reads the factor at each call, so it follows the scale of the current run. Halves round away
// from zero: at 1.5, 45 gives 67.5 and so 68, where a plain cast would give 67.
int scaled(int n)
{
    return int(std::lround(n * uiScaleFactor(QGuiApplication::primaryScreen())));
}

TEST(VideoMailLook, RecordingPlaybackAndTransfer)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // Time stands still from here and moves only where the test adds to it, so what depends on
        // this clock comes out the same at both scales.
        clockNow() = 1000;
        VideoMail::setClockForTest([] { return clockNow(); });
        BalloonTip::setMaker([](const QString&, QWidget*) -> QWidget* { return nullptr; });
        RoomTestModel model;
        AvHost host;
        MailRoom room(SessionKindOrdinary, &host, &model);

        auto* rec = new VideoMail(&room, 5, true);
        rec->setNameText(QStringLiteral("Bea"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rec));
        EXPECT_EQ(rec->size(), QSize(scaled(560), scaled(450)));
        for (QWidget* w : std::initializer_list<QWidget*> { rec->recordButton(), rec->playButton(), rec->saveButton(),
                 rec->cancelButton(), rec->videoCheckBox(), rec->audioCheckBox(), rec->speedButton() })
            expectInside(rec, w);
        // At scale 1 this is x 280 - 130 = 150 and y 450 - 45 = 405; at 1.5 it is x 420 - 195 =
        // 225 and y 675 - 68 = 607.
        EXPECT_EQ(rec->saveButton()->geometry(),
            QRect(rec->width() / 2 - scaled(130), rec->height() - scaled(45), scaled(120), scaled(35)));
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::saveGrab(rec, QStringLiteral("videoMail-idle")).isEmpty());

        QTest::mouseClick(rec->videoCheckBox(), Qt::LeftButton);
        QTest::mouseClick(rec->recordButton(), Qt::LeftButton);
        // Forty frames 50 ms apart make two seconds of recording, with the microphone level going
        // round seven steps from 1500 to 5700.
        for (int i = 0; i < 40; ++i) {
            clockNow() += 50;
            VideoBuffer* f = patternFrame(i);
            rec->onVideoFrame(f, 1, false);
            f->release();
            rec->onMicLevel(1500 + (i % 7) * 700);
        }
        // Called by hand, as Qt's timers do not follow the fake clock.
        rec->onRecordTimer();
        QCoreApplication::processEvents();
        EXPECT_TRUE(rec->progressBar()->isVisible());
        EXPECT_FALSE(testsupport::saveGrab(rec, QStringLiteral("videoMail-recording")).isEmpty());

        QTest::mouseClick(rec->saveButton(), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            rec->onTransferTimer();
        QCoreApplication::processEvents();
        EXPECT_EQ(rec->cancelButton()->x() + rec->cancelButton()->width() / 2, rec->width() / 2);
        EXPECT_FALSE(testsupport::saveGrab(rec, QStringLiteral("videoMail-sending")).isEmpty());

        // A received message of the pattern frames.
        const EncodedFrames enc = encodePattern(10, { 0 });
        QByteArray data;
        // Each picture is preceded by an audio record with the same time stamp, 0 to 900 ms in
        // steps of 100.
        for (int i = 0; i < 10; ++i)
            data += audioRecord(uint32_t(i * 100)) + videoRecord(uint32_t(i * 100), enc.full.at(i), enc.frames.at(i));
        DBItem item = messageItem(QStringLiteral("Cara May 4 @ 9:05 am"), data.size());
        auto* view = new VideoMail(&room, &item);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->showTransferProgress();
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::saveGrab(view, QStringLiteral("videoMail-downloading")).isEmpty());
        DBData blob(item.dataID, 0, data.constData(), int32_t(data.size()));
        view->loadMessage(item, &blob);
        // At 650 ms the stamps 0 to 600 have come due, seven in all, so the check below for six
        // leaves one to spare.
        clockNow() += 650;
        view->onPlayTimer();
        view->onSpeakerLevel(4000);
        QCoreApplication::processEvents();
        for (QWidget* w : std::initializer_list<QWidget*> {
                 view->playButton(), view->closeButton(), view->deleteButton(), view->slider() })
            expectInside(view, w);
        EXPECT_GE(view->shownPictures(), 6);
        const QImage picture = testsupport::savedPicture(view, QStringLiteral("videoMail-playback"));
        testsupport::expectTextsShown(view, picture);
        // The message view shows the pattern, not a black square.
        const QRect frame(view->messageView()->mapTo(view, QPoint(0, 0)), view->messageView()->size());
        EXPECT_GT(testsupport::pixelsStandingOut(picture, frame, Qt::black, 2.0), frame.width() * frame.height() / 4);
        // Both dialogs were made with the room, which is a local of this lambda, so they go before
        // it leaves scope.
        delete view;
        delete rec;
        BalloonTip::setMaker({});
        VideoMail::setClockForTest({});
    });
}

} // namespace
