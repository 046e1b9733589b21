// The file-transfer dialogs at both scales: sending, waiting for the answer, receiving with progress,
// declined, the overwrite question, and offered names cleaned and shown as text; saved as PNG files to
// look at, with every text shown whole.
#include "base/globals.h"
#include "support/lookChecks.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "ui/content/fileTransferDlg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The events are processed before the picture is taken so that the shown dialog has been laid out
// and painted. A failed ASSERT leaves only this helper, and the calling test goes on.
void look(QWidget* dialog, const QString& name)
{
    dialog->show();
    QApplication::processEvents();
    const QImage shot = testsupport::savedPicture(dialog, name);
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    testsupport::expectTextsShown(dialog, shot);
}

TEST(FileTransferLook, SendingWaitingReceivingDeclinedAndTheQuestion)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // The folder serves twice: it holds the files to send, and later it is the receiving
        // folder in which the same names already exist.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QStringList paths;
        for (const char* name : { "Budget 2027.xlsx", "Minutes.txt" }) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(30000, 'x'));
            paths << f.fileName();
        }
        // Declared outside the inner blocks, so it outlives each dialog that holds its address.
        RecordingRoomApi room(501);
        {
            // The sending dialog has the own user 501 first and 502 second, with true at the end;
            // the receiving ones swap the two ids and pass false.
            FileTransferDlg sending(&room, paths, 40, 501, 502, QStringLiteral("Dev Test"), true);
            look(&sending, QStringLiteral("fileTransfer.sending"));
            sending.onSend();
            look(&sending, QStringLiteral("fileTransfer.waiting"));
            sending.onDeclined();
            look(&sending, QStringLiteral("fileTransfer.declined"));
        }
        {
            FileTransferDlg receiving(&room, { QStringLiteral("Budget 2027.xlsx"), QStringLiteral("Minutes.txt") }, 41,
                502, 501, QStringLiteral("Cara Test"), false);
            // Two files of 30000 bytes each make 60000.
            receiving.setFileList(60000);
            // Both names exist in this folder, so the overwrite question comes up and the transfer
            // counts as accepted only after it is confirmed.
            receiving.onDirectory(dir.path());
            QApplication::processEvents();
            auto* question = receiving.findChild<VBasicDialog*>(QStringLiteral("overwriteQuestion"));
            ASSERT_NE(question, nullptr);
            look(question, QStringLiteral("fileTransfer.overwrite"));
            question->accept();
            ASSERT_TRUE(receiving.accepted());
            receiving.startReceiving(QStringLiteral("Budget 2027.xlsx"), 30000);
            // 12000 of the file's 30000 bytes are 40%, the figure expected below; measured against
            // the total of 60000 it would be 20%. A run of one letter packs small, so the length
            // fits the 16-bit argument.
            const QByteArray chunk = qCompress(QByteArray(12000, 'y'));
            receiving.writeChunk(uint16_t(chunk.size()), reinterpret_cast<const uint8_t*>(chunk.constData()));
            // Called directly, so the label can be read at once without real time passing.
            receiving.metricTimer();
            EXPECT_EQ(receiving.statusLabel()->text(), QStringLiteral("Transferring: 40% of Budget 2027.xlsx"));
            look(&receiving, QStringLiteral("fileTransfer.receiving"));
            receiving.onCancel();
        }
        {
            // Hidden names, names cut by a NUL or a line break, paths and markup, as the list and the
            // progress show them.
            const QStringList offered { QStringLiteral(".bashrc"),
                QStringLiteral("report.pdf") + QChar(0) + QStringLiteral(".exe"), QStringLiteral("Agenda\nDraft.txt"),
                QStringLiteral("../../Notes.txt"), QStringLiteral("<u>Plan & <img src=x>.txt") };
            // The sender's name carries markup as well, so the dialog's own texts are tested along
            // with the file names.
            FileTransferDlg receiving(&room, offered, 42, 502, 501, QStringLiteral("<i>Cy"), false);
            receiving.setFileList(500);
            // A new, empty folder holds none of the names, so accepted() is true straight after
            // onDirectory(), with no question between.
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            receiving.onDirectory(folder.path());
            ASSERT_TRUE(receiving.accepted());
            // The begin uses the name exactly as it was offered, markup included.
            receiving.startReceiving(QStringLiteral("<u>Plan & <img src=x>.txt"), 100);
            look(&receiving, QStringLiteral("fileTransfer.offeredNames"));
            receiving.onCancel();
        }
        // Deferred deletions are delivered here explicitly, for all receivers, so that objects
        // released with deleteLater() are gone before the next run starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
