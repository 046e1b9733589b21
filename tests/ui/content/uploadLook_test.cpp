// The upload dialog while it sends and when the storage limit refuses, the import chooser and the
// conversion prompt, at both scales: saved as PNG files to look at, with every text shown whole.
#include "base/globals.h"
#include "protocol/opcodes.h"
#include "support/lookChecks.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "ui/content/importDialogs.h"
#include "ui/content/uploadContentDlg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills a file in `dir` with `bytes` random bytes and returns its path. The QFile closes when the
// function returns, so the data is on disk before beginUpload() gets the name.
QString putFile(const QTemporaryDir& dir, const QString& name, int bytes)
{
    QByteArray data(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return file.fileName();
}

TEST(UploadLook, SendingRefusedChooserAndPrompt)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        gProductName = QStringLiteral("Palvek");
        QTemporaryDir dir;
        // An ASSERT here returns from the lambda, not from the test body, so a failure skips the
        // remaining blocks of the current run.
        ASSERT_TRUE(dir.isValid());
        {
            // Declared before the dialog that is given its address, so it is destroyed after the
            // dialog.
            RecordingRoomApi room;
            room.setRoomIdForTest(6001);
            UploadContentDlg sending(&room, nullptr, Guid(), 0, 40);
            sending.beginUpload({ putFile(dir, QStringLiteral("Quarterly figures.bin"), 60000),
                putFile(dir, QStringLiteral("Team photo.bin"), 20000),
                putFile(dir, QStringLiteral("Agenda.bin"), 5000) });
            // These two steps are called by hand instead of being waited for, so the status text
            // does not depend on when a timer fires.
            sending.sendNextChunk();
            sending.metricTimer();
            sending.show();
            // Lets the pending show, layout and paint events run before the picture is taken.
            QApplication::processEvents();
            EXPECT_TRUE(sending.statusLabel()->text().startsWith(QLatin1String("Transferring: ")));
            const QImage shot = testsupport::savedPicture(&sending, QStringLiteral("upload.sending"));
            ASSERT_FALSE(shot.isNull());
            testsupport::expectTextsShown(&sending, shot);
            sending.onCancel();
        }
        {
            RecordingRoomApi room;
            // The room receives its settings before the dialog is made. The 80000-byte file is
            // larger than the 30000 in this message, and the upload is refused.
            room.receive(OP_ROOM_SETTINGS,
                PayloadWriter().str(QStringLiteral("Room")).u8(0).u64(0).u16(10).u64(30000).guid(Guid()));
            UploadContentDlg refused(&room, nullptr, Guid(), 0, 41);
            refused.beginUpload({ putFile(dir, QStringLiteral("Too big.bin"), 80000) });
            refused.show();
            QApplication::processEvents();
            // The cancel button reading "OK" is the sign of a refusal that this test checks.
            EXPECT_EQ(refused.cancelButton()->text(), QStringLiteral("OK"));
            const QImage shot = testsupport::savedPicture(&refused, QStringLiteral("upload.refused"));
            ASSERT_FALSE(shot.isNull());
            testsupport::expectTextsShown(&refused, shot);
            refused.onCancel();
        }
        {
            // Larger than a room hands back: refused, with the limit named.
            RecordingRoomApi room;
            UploadContentDlg large(&room, nullptr, Guid(), 0, 42);
            QFile sparse(dir.filePath(QStringLiteral("Workshop recording.bin")));
            ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
            // Sets the length to 200000000 bytes without writing any data, which keeps the test
            // quick.
            ASSERT_TRUE(sparse.resize(200000000));
            sparse.close();
            large.beginUpload({ sparse.fileName() });
            large.show();
            QApplication::processEvents();
            EXPECT_EQ(large.cancelButton()->text(), QStringLiteral("OK"));
            const QImage shot = testsupport::savedPicture(&large, QStringLiteral("upload.tooLarge"));
            ASSERT_FALSE(shot.isNull());
            testsupport::expectTextsShown(&large, shot);
            large.onCancel();
        }
        {
            // Opens on the temporary folder, which by now holds the five files written by the
            // blocks above, so their order decides what the picture lists.
            FilesDialog chooser(
                nullptr, QStringLiteral("Upload files"), QStringLiteral("Upload"), dir.path(), QString());
            chooser.resize(760, 460);
            chooser.show();
            QApplication::processEvents();
            const QImage shot = testsupport::savedPicture(&chooser, QStringLiteral("upload.chooser"));
            ASSERT_FALSE(shot.isNull());
        }
        {
            // Created with new and without a parent, unlike the dialogs above, because it is
            // deleted through the event queue after onCancel().
            auto* prompt = new FileConversionDialog(nullptr, { QStringLiteral("/tmp/a.csv") }, Guid(), 0, true);
            prompt->show();
            QApplication::processEvents();
            const QImage shot = testsupport::savedPicture(prompt, QStringLiteral("upload.prompt"));
            ASSERT_FALSE(shot.isNull());
            testsupport::expectTextsShown(prompt, shot);
            prompt->onCancel();
            // Delivers a waiting deleteLater() at once, since no event loop runs here to do it.
            // `prompt` must not be used after this.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
}

} // namespace
